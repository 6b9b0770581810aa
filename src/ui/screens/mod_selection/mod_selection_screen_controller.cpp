/*
 * Closing the list clicks, then leaves through the inherited interstitial step, for which
 * GoBackJob supplies the destination.
 */
#include "ui/screens/mod_selection/mod_selection_screen_controller.h"

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/services.h"
#include "ui/framework/windows_manager.h"

engine::Routine ModSelectionScreenController::GoBackJob() {
    windowsManager->ShowStartMenu();
    // With no wait in the body, this statement is what makes the function a coroutine.
    co_return;
}

void ModSelectionScreenController::OnCloseEvent() {
    soundsManager->PlayClick();
    GoBackJobAfterInterstitial();
}
