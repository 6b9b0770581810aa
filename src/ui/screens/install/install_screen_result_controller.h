// InstallScreenResultController: the page after either install: rate us, and back to the mod list
// after an interstitial, which leaves both install pages. Its inherited back button stays unwired.
#pragma once

#include "ui/screens/install/install_screen_base_controller.h"

class InstallResultScreenView;
class InstalledPacks;

class InstallScreenResultController : public InstallScreenBaseController {
public:
    InstallResultScreenView* currentView = nullptr;  // the view, when it is the result view
    InstalledPacks* installedPacks = nullptr;        // injected

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    // The page is shown when an install has ended: the game's folders are read again for the badges.
    void ShowScreen(bool withoutHide) override;
    // Rate us and back to mods only: the inherited back button stays without a listener.
    void SubscribeListeners() override;
    void UnSubscribeListeners() override;
    void HideScreen(std::function<void()> onReady) override;
    // Hides the install page and this page, shows the mod list and the banner, all at once.
    engine::Routine GoBackJob() override;

    // No click sound: an interstitial, then GoBackJob posted to the main-thread dispatcher.
    void OnBackToModsButtonClick();
};
