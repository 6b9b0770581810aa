/*
 * Wires the view's close button while the screen is on, undoing in Disabled, in reverse order,
 * what Enabled did.
 */
#include "ui/framework/base_screen_controller_with_close.h"

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/framework/base_screen_view_with_close.h"

void BaseScreenControllerWithClose::OnCreate() {
    BaseScreenController::OnCreate();
    // The base call has to come first, since it fills view. Another kind of view gives null here,
    // and the button wiring is then skipped.
    currentView = dynamic_cast<BaseScreenViewWithClose*>(view);
}

void BaseScreenControllerWithClose::Enabled() {
    SubscribeListeners();
    if (currentView != nullptr && currentView->CloseButton() != nullptr)
        currentView->CloseButton()->onClick.AddListener(this, &BaseScreenControllerWithClose::OnCloseEvent);
}

void BaseScreenControllerWithClose::Disabled() {
    // Clears the whole click list, including listeners that SubscribeListeners put on the same
    // button.
    if (currentView != nullptr && currentView->CloseButton() != nullptr)
        currentView->CloseButton()->onClick.RemoveAllListeners();
    UnSubscribeListeners();
}

void BaseScreenControllerWithClose::OnCloseEvent() {
    soundsManager->PlayClick();
    GoBackJobAfterInterstitial();
}
