/*
 * Wires the two buttons that install pages have in common and plays the click before either acts.
 * Subscribing and unsubscribing mirror each other, so a button the view lacks is skipped in both.
 * Where the back button leads is decided by the controller's GoBackJob.
 */
#include "ui/screens/install/install_screen_base_controller.h"

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/selectable.h"
#include "review/review_requester.h"
#include "ui/screens/install/install_screen_view_base.h"

void InstallScreenBaseController::OnCreate() {
    BaseScreenController::OnCreate();
    // InstallScreenController declares a field of the same name with a narrower type, which hides
    // this one. Each class fills its own, so this call must still run for the shared buttons to be
    // found.
    currentView = dynamic_cast<InstallScreenViewBase*>(view);
}

void InstallScreenBaseController::SubscribeListeners() {
    if (currentView == nullptr) return;
    if (auto* rateUs = currentView->RateUsButton())
        rateUs->onClick.AddListener(this, &InstallScreenBaseController::OnRateUsButtonClick);
    if (auto* back = currentView->BackButton())
        back->onClick.AddListener(this, &InstallScreenBaseController::OnBackButtonClick);
}

void InstallScreenBaseController::UnSubscribeListeners() {
    if (currentView == nullptr) return;
    if (auto* rateUs = currentView->RateUsButton())
        rateUs->onClick.RemoveListener(this, &InstallScreenBaseController::OnRateUsButtonClick);
    if (auto* back = currentView->BackButton())
        back->onClick.RemoveListener(this, &InstallScreenBaseController::OnBackButtonClick);
}

void InstallScreenBaseController::OnRateUsButtonClick() {
    soundsManager->PlayClick();
    Tessaline::Core::Reviewer::ReviewRequester::RequestReview(Platform().review);
}

void InstallScreenBaseController::OnBackButtonClick() {
    soundsManager->PlayClick();
    GoBackJobAfterInterstitial();
}
