/*
 * Turns show, hide and back requests into calls on the object's UIPage, and plays the screen's own
 * element sequence around them. Show asks for the page first and then starts the forward sequence;
 * Hide with a callback plays the reverse one and leaves the page on for the callback to deal with.
 * A missing page or tween service is reported by an exception when it is first needed.
 */
#include "ui/framework/base_screen_view.h"

#include <stdexcept>

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "platform/engine/game_object.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"
#include "ui/framework/animation_sequence.h"
#include "ui/framework/base_animation_element.h"
#include "ui/framework/tween_controller.h"
#include "ui/framework/ui_page.h"
#include "ui/framework/windows_manager.h"

void BaseScreenView::Describe(layout::ComponentFields& f) {
    f.Field("withAnimation", &BaseScreenView::withAnimation);
    f.Field("animationElements", &BaseScreenView::animationElements);
    f.Field("withBanner", &BaseScreenView::withBanner);
}

void BaseScreenView::Inject(inject::Injector& injector) {
    injector(windowsManager);
    injector(soundsManager);
    injector(adsManager);
    injector(tweenController);
}

void BaseScreenView::OnCreate() {
    page = GetComponent<UIPage>();
}

UIPage& BaseScreenView::RequirePage() const {
    if (page == nullptr)
        throw std::logic_error(TypeName() + " on '" + Object().Path() + "' has no UIPage on its object");
    return *page;
}

void BaseScreenView::Show(bool withoutHide) {
    RequirePage().ShowThis(withoutHide);
    isButtonsBlocked = true;
    if (withAnimation) StartSequence(false, nullptr);
}

void BaseScreenView::ShowDirectly() {
    RequirePage().Show();
}

void BaseScreenView::Hide(std::function<void()> onReady) {
    isButtonsBlocked = true;
    if (!onReady) {
        RequirePage().Hide();
        return;
    }
    if (withAnimation) {
        StartSequence(true, std::move(onReady));
        return;
    }
    // Without animation the callback runs inside this call. The page is still on at that point, so
    // a caller that wants it gone must do so in onReady, as the help screen does with GoBack.
    onReady();
}

// The banner is set before the page changes, and also when Back finds no back link and leaves the
// page on.
void BaseScreenView::GoBack() {
    if (withBanner)
        adsManager->ShowBanner();
    else
        adsManager->HideBanner();
    RequirePage().Back();
}

void BaseScreenView::StartSequence(bool isReverse, std::function<void()> onFinish) {
    if (tweenController == nullptr)
        throw std::logic_error(TypeName() + " on '" + Object().Path() + "' has no TweenController");
    // The first callback captures this view, which is why the view's lifetime token travels with
    // the sequence.
    StartAnimationSequence(
        *tweenController, animationElements, isReverse, [this] { isButtonsBlocked = false; },
        std::move(onFinish), Lifetime());
}
