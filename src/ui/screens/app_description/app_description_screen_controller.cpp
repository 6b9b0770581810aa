#include "ui/screens/app_description/app_description_screen_controller.h"

#include <functional>

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/app_description/app_description_screen_view.h"

namespace {

// What the watch-ad pop-up calls when it closes: nothing, for every description page alike.
const std::function<void()>& DoNothing() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::function<void()> doNothing = [] {};
    return doNothing;
}

}  // namespace

void AppDescriptionScreenController::OnCreate() {
    BaseScreenControllerWithClose::OnCreate();
    currentView = dynamic_cast<AppDescriptionScreenView*>(view);
}

void AppDescriptionScreenController::Enabled() {
    BaseScreenControllerWithClose::Enabled();
    if (IsStartPassed()) RunJob(DoWithDelay(), "AppDescriptionScreenController.DoWithDelay");
}

void AppDescriptionScreenController::SubscribeListeners() {
    BaseScreenControllerWithClose::SubscribeListeners();
    if (currentView != nullptr && currentView->InstallButton() != nullptr)
        currentView->InstallButton()->onClick.AddListener(
            this, &AppDescriptionScreenController::OnInstallButtonClick, ListenersWhileOn());
}

void AppDescriptionScreenController::UnSubscribeListeners() {
    // The install listener is tied to the scope that the base closes as the page switches off, so
    // it is gone already; a page of a thousand-mod catalogue switches off without reading its
    // buttons.
    BaseScreenControllerWithClose::UnSubscribeListeners();
}

engine::Routine AppDescriptionScreenController::GoBackJob() {
    co_await engine::WaitSeconds{0.1};
    windowsManager->ShowModSelectionScreen();
    adsManager->ShowBanner();
}

void AppDescriptionScreenController::OnInstallButtonClick() {
    soundsManager->PlayClick();
    WindowsManager* windows = windowsManager;
    // There is no null check because SubscribeListeners attaches this handler only when
    // currentView is set. The id is read at tap time and captured by value with the window
    // manager's pointer, so the callback does not touch this controller.
    int modId = currentView->ModId();
    windows->ShowWatchAdPopup([windows, modId] { windows->ShowInstallModScreen(modId); }, DoNothing());
}

engine::Routine AppDescriptionScreenController::DoWithDelay() {
    engine::GameObject* scroll = currentView != nullptr && currentView->ContentScroll() != nullptr
                                     ? &currentView->ContentScroll()->Object()
                                     : nullptr;
    // A page without a scroll view ends here, before anything is hidden or waited for.
    if (scroll == nullptr) co_return;
    scroll->SetActive(false);
    co_await engine::WaitSeconds{0.1};
    scroll->SetActive(true);
}
