#include "ui/screens/help/help_screen_controller.h"

#include "core/sounds_manager.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/help/help_screen_view.h"

void HelpScreenController::OnCreate() {
    BaseScreenControllerWithClose::OnCreate();
    currentView = dynamic_cast<HelpScreenView*>(view);
}

void HelpScreenController::SubscribeListeners() {
    if (currentView != nullptr && currentView->PolicyBtn() != nullptr)
        currentView->PolicyBtn()->onClick.AddListener(this, &HelpScreenController::OnPolicyButtonClick);
}

void HelpScreenController::UnSubscribeListeners() {
    if (currentView != nullptr && currentView->PolicyBtn() != nullptr)
        currentView->PolicyBtn()->onClick.RemoveListener(this, &HelpScreenController::OnPolicyButtonClick);
}

// The common close alone. Adding the window manager's HideHelpScreen on top would make one tap ask
// for two interstitials and go back twice, past the page the instructions were opened from.
void HelpScreenController::OnCloseEvent() {
    BaseScreenControllerWithClose::OnCloseEvent();
}

void HelpScreenController::OnPolicyButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowPolicyScreen();
}
