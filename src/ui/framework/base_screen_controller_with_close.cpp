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
    if (currentView != nullptr && currentView->CloseButton() != nullptr) {
        auto& onClick = currentView->CloseButton()->onClick;
        onClick.ClearWith(whileOn);
        onClick.AddListener(this, &BaseScreenControllerWithClose::OnCloseEvent);
    }
}

void BaseScreenControllerWithClose::Disabled() {
    // Removes every run-time listener of the close button (it clears with the scope since the
    // screen was switched on), and the listeners tied to the scope.
    whileOn.Close();
    UnSubscribeListeners();
}

void BaseScreenControllerWithClose::OnCloseEvent() {
    soundsManager->PlayClick();
    GoBackJobAfterInterstitial();
}
