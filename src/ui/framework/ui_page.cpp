/*
 * Switches pages by activating and deactivating their objects, and keeps a link from each page to
 * the one it replaced or covered. ShowThis takes the current page from UIPageController, lets it
 * play its hide animation, then records the new page, stores the link and switches the new page
 * on. Back walks that link in the other direction and records the earlier page again. The back key
 * is polled per frame and ends in the button's click or in Back.
 */
#include "ui/framework/ui_page.h"

#include "platform/engine/scene.h"

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"
#include "ui/framework/base_screen.h"
#include "ui/framework/ui_page_controller.h"

namespace {

// Gives null both for a page without a BaseScreen and for one with animation turned off, so
// callers need a single test.
BaseScreen* AnimatedScreen(const UIPage& page) {
    auto* screen = page.GetComponent<BaseScreen>();
    return screen != nullptr && screen->WithAnimation() ? screen : nullptr;
}

}  // namespace

void UIPage::Describe(layout::ComponentFields& f) {
    f.Field("hideIsByEscape", &UIPage::hideIsByEscape);
    f.Field("backButton", &UIPage::backButton);
    f.Field("deactivateIsStart", &UIPage::deactivateIsStart);
    f.Field("modal", &UIPage::modal);
    f.Method("ShowActive", &UIPage::ShowActive);
}

void UIPage::Inject(inject::Injector& injector) {
    injector(uiPageController);
}

// The page is already on here, so the other branch only has to record it as current.
void UIPage::OnFirstFrame() {
    Initialize();
    if (deactivateIsStart)
        Object().SetActive(false);
    else
        uiPageController->Show(this);
}

void UIPage::OnEnable() {
    // Enabling outside a frame leaves the old stamp. The initial value is the largest 64-bit
    // number, which no real frame count reaches.
    if (GetScene().InFrame()) enabledInFrame = GetScene().FrameCount();
}

void UIPage::OnFrame() {
    // The key went down before this frame; a page that only came back within it did not see it.
    if (enabledInFrame == GetScene().FrameCount()) return;
    if (!Platform().input->BackKeyDown() || CoveredByModalPopUp()) return;
    if (backButton != nullptr) {
        // Only a button that a tap could reach now: not one of a page that another page covers.
        if (engine::EventSystem::Reaches(GetScene(), *backButton)) backButton->OnPointerClick({});
    } else if (hideIsByEscape) {
        Back();
    }
}

bool UIPage::CoveredByModalPopUp() const {
    // Pages are drawn in tree order, so an active modal page that comes later covers this one.
    bool after = false;
    // For pages in the order menu, help, message, with message modal, help is covered: the flag is
    // set at help and message then returns true. For message itself nothing follows, so the result
    // is false.
    for (auto& root : GetScene().Roots()) {
        for (auto* page : root->GetComponentsInChildren<UIPage>()) {
            if (page == this) after = true;
            else if (after && page->modal) return true;
        }
    }
    return false;
}

void UIPage::Initialize() {
    canvas = GetComponent<engine::CanvasGroup>();
}

void UIPage::Show() {
    Object().SetActive(true);
}

void UIPage::Hide() {
    Object().SetActive(false);
}

void UIPage::ShowThis(bool withoutHide) {
    UIPage* previous = UIPageController::ActiveNow();
    // With no current page there is nothing to hide first.
    if (withoutHide || previous == nullptr) {
        ShowThisInternal(previous, withoutHide);
        return;
    }
    // If the previous page is animated, the swap waits for the end of its sequence; otherwise the
    // callback runs at once and the swap is complete when ShowThis returns. The token covers this
    // page being destroyed during the wait.
    previous->AnimateHideThis([this, life = Lifetime(), previous] {
        if (!life.expired()) ShowThisInternal(previous, false);
    });
}

void UIPage::ShowThisInternal(UIPage* page, bool withoutHide) {
    uiPageController->Show(this);
    // Showing the current page again must neither switch it off nor link it to itself, or Back
    // would return to the same page. The link is stored for covered pages too, not just hidden
    // ones.
    if (page != nullptr && page != this) {
        if (!withoutHide) page->Hide();
        hide = page;
    }
    Show();
}

void UIPage::AnimateShowThis() {
    if (auto* screen = AnimatedScreen(*this)) screen->Show();
}

void UIPage::AnimateHideThis(std::function<void()> onFinish) {
    if (auto* screen = AnimatedScreen(*this)) {
        screen->Hide(std::move(onFinish));
        return;
    }
    if (onFinish) onFinish();
}

void UIPage::Back() {
    // A page that has replaced nothing has nowhere to go, so it stays on.
    if (hide == nullptr) return;
    Hide();
    hide->ShowPrevent();
}

void UIPage::ShowPrevent() {
    // Switching on comes first: it also runs OnEnable, whose frame stamp keeps this page from
    // reacting to the key press that brought it back.
    Object().SetActive(true);
    AnimateShowThis();
    uiPageController->Show(this);
}

void UIPage::ShowActive() {
    if (UIPageController::ActiveNow() == this) {
        // The canvas is null until the first frame has run Initialize, and stays null on an object
        // without a CanvasGroup.
        if (canvas != nullptr) canvas->blocksRaycasts = true;
        return;
    }
    Object().SetActive(false);
}
