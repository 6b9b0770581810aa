/*
 * Passes the screen protocol on to the view of the same object and ties the listeners to the
 * object being switched on and off. OnCreate must have run before a forwarding call, because that
 * is where the view is looked up. Leaving by way of an ad takes two hops: the ad callback only
 * posts a routine, and the routine goes back later on the dispatcher.
 */
#include "ui/framework/base_screen_controller.h"

#include <stdexcept>

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/services.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"
#include "ui/framework/base_screen_view.h"
#include "ui/framework/ui_page.h"
#include "ui/framework/windows_manager.h"

// No settings of its own: the view is found, the services are injected.
void BaseScreenController::Describe(layout::ComponentFields&) {}

void BaseScreenController::Inject(inject::Injector& injector) {
    injector(windowsManager);
    injector(soundsManager);
    injector(adsManager);
}

void BaseScreenController::OnCreate() {
    view = GetComponent<BaseScreenView>();
}

void BaseScreenController::OnFirstFrame() {
    isStartPassed = true;
}

void BaseScreenController::Enabled() {
    SubscribeListeners();
}

void BaseScreenController::Disabled() {
    UnSubscribeListeners();
}

// A missing view is reported by type and object path at the first forwarded call; OnCreate itself
// accepts the null.
BaseScreenView& BaseScreenController::View() const {
    if (view == nullptr)
        throw std::logic_error(TypeName() + " on '" + Object().Path() +
                               "' has no BaseScreenView on its object");
    return *view;
}

void BaseScreenController::ShowScreen(bool withoutHide) {
    View().Show(withoutHide);
}

void BaseScreenController::ShowScreenDirectly() {
    View().ShowDirectly();
}

void BaseScreenController::GoBack() {
    View().GoBack();
}

void BaseScreenController::HideScreen(std::function<void()> onReady) {
    View().Hide(std::move(onReady));
}

UIPage* BaseScreenController::GetPage() {
    return View().Page();
}

void BaseScreenController::GoBackJobAfterInterstitial() {
    adsManager->ShowInterstitialAd(
        [this, life = Lifetime()] {
            // The ad may outlive this controller, so the token is tested before the captured
            // pointer is used for anything.
            if (life.expired()) return;
            // GoBackJob is virtual, so a derived screen's override is the routine that gets
            // queued.
            Platform().dispatcher->Enqueue(GoBackJob(), AsOwner(), TypeName() + ".GoBackJob");
        },
        true);
}

engine::Routine BaseScreenController::GoBackJob() {
    co_await engine::WaitSeconds{0.1};
    GoBack();
}
