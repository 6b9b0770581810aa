/*
 * Runs the page shown after a successful install: it refreshes the installed packs when it opens
 * and leads back to the mod list through an interstitial. It wires its buttons itself instead of
 * calling the base versions, so subscribing and unsubscribing here must be kept in step by hand.
 */
#include "ui/screens/install/install_screen_result_controller.h"

#include "ads/applovin_manager.h"
#include "install/installed_packs.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/inject/container.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/install/install_result_screen_view.h"

void InstallScreenResultController::Inject(inject::Injector& injector) {
    InstallScreenBaseController::Inject(injector);
    injector(installedPacks);
}

void InstallScreenResultController::ShowScreen(bool withoutHide) {
    InstallScreenBaseController::ShowScreen(withoutHide);
    // Runs on each showing, not once at creation, because another pack may have been installed
    // since the last time.
    installedPacks->Rescan();
}

void InstallScreenResultController::OnCreate() {
    InstallScreenBaseController::OnCreate();
    currentView = dynamic_cast<InstallResultScreenView*>(view);
}

void InstallScreenResultController::SubscribeListeners() {
    if (currentView == nullptr) return;
    // The base SubscribeListeners is not called, as it would also attach the inherited back
    // button. Only rate-us is taken over, registered on the base class, where its handler is
    // defined.
    InstallScreenBaseController* base = this;
    if (auto* rateUs = currentView->RateUsButton())
        rateUs->onClick.AddListener(base, &InstallScreenBaseController::OnRateUsButtonClick);
    if (auto* backToMods = currentView->BackToModsButton())
        backToMods->onClick.AddListener(this, &InstallScreenResultController::OnBackToModsButtonClick);
}

void InstallScreenResultController::UnSubscribeListeners() {
    if (currentView == nullptr) return;
    if (auto* backToMods = currentView->BackToModsButton())
        backToMods->onClick.RemoveListener(this, &InstallScreenResultController::OnBackToModsButtonClick);
    // Removal names the same object and method as the subscription did, so that it matches the
    // listener added there.
    const InstallScreenBaseController* base = this;
    if (auto* rateUs = currentView->RateUsButton())
        rateUs->onClick.RemoveListener(base, &InstallScreenBaseController::OnRateUsButtonClick);
}

void InstallScreenResultController::HideScreen(std::function<void()> onReady) {
    InstallScreenBaseController::HideScreen(std::move(onReady));
}

engine::Routine InstallScreenResultController::GoBackJob() {
    // Both install pages are hidden before the mod list is shown, so neither is left open over it;
    // the banner comes last, once the list has been requested.
    windowsManager->HideInstallModScreen();
    windowsManager->HideInstallModResultScreen();
    windowsManager->ShowModSelectionScreen();
    adsManager->ShowBanner();
    // Nothing is awaited here, so this statement is what makes the method a coroutine; without it
    // the body would be a plain function that returns no Routine.
    co_return;
}

void InstallScreenResultController::OnBackToModsButtonClick() {
    // The ad comes first, and GoBackJob then does the actual page changes.
    GoBackJobAfterInterstitial();
}
