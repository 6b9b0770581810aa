// WindowsManager: the navigation hub. It holds the controller of every screen and pop-up, records
// the main page when the scene starts and offers one show and one hide operation per screen. Routes
// with an ad in front never change screens inside the ad manager's callback: the continuation is
// posted to the main-thread dispatcher and runs when it next drains, even when no ad was shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace engine {
class MainThreadDispatcher;
class ScrollView;
}  // namespace engine
namespace layout {
class ComponentFields;
}

class AppDescriptionScreenController;
class ApplovinManager;
class BaseScreenController;
class InstallScreenController;
class InstallScreenResultController;
class SavingScreenController;
class UIPageController;
class UniversalMessageController;
class WatchAdScreenController;

class WindowsManager : public engine::Component {
  public:
    // Set by the layout; they never change afterwards. Screens read them and call the screen
    // protocol on them directly.
    BaseScreenController* mainScreenController = nullptr;
    BaseScreenController* privacyPolicyScreenController = nullptr;
    BaseScreenController* modSelectionScreemController = nullptr;
    std::vector<AppDescriptionScreenController*> appDescriptionScreens;  // indexed by mod id
    WatchAdScreenController* watchAdScreenController = nullptr;
    BaseScreenController* helpScreenController = nullptr;
    SavingScreenController* savingScreenController = nullptr;
    InstallScreenController* installModScreenController = nullptr;
    InstallScreenResultController* installModResultScreenController = nullptr;
    UniversalMessageController* universalMessageController = nullptr;

    engine::ScrollView* policyScrollRect = nullptr;  // found in the policy screen when created
    std::function<void()> onPolicyScreenClose;       // set by ShowPolicyScreen
    ApplovinManager* adsManager = nullptr;           // injected
    UIPageController* pageController = nullptr;      // injected

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    // Records the main page, so that the first ShowScreen(false) has a page to replace.
    void OnFirstFrame() override;

    void ShowStartMenu();
    void HideStartMenu();
    void ShowModSelectionScreen();
    void HideModSelectionScreen();
    // Logs the draw; at most 0.3 puts an interstitial in front. An id outside the pages is logged and
    // ignored: nothing is shown and no ad is requested.
    void ShowAppDescriptionScreen(int id);
    void HideAppDescriptionScreen();
    void ShowInstallModScreen(int id);
    void HideInstallModScreen();
    void ShowInstallModResultScreen();
    void HideInstallModResultScreen();
    void ShowUniversalMessage(const std::string& localizedKey);
    void HideUniversalMessage();
    void ShowPolicyScreen(std::function<void()> callback = nullptr);
    void HidePolicyScreen(bool withCallback = false);
    void ShowHelpScreen();
    void HideHelpScreen(bool withAds = true);
    void HidePrevious();
    void ShowSavingPopup();
    // Hides the saving pop-up and opens the install result page.
    void HideSavingPopup();
    // Hides the saving pop-up alone: the install failed, and the page beneath stays.
    void DismissSavingPopup();
    void ShowWatchAdPopup(std::function<void()> shownCallback = nullptr,
                          std::function<void()> closedCallback = nullptr);
    void HideWatchAdPopup();

    engine::Routine AfterPolicyAdsJob(bool withCallback);
    engine::Routine AfterHelpScreenJob();

    static void Describe(layout::ComponentFields& f);

  private:
    // Asks for an interstitial; whenever the ad manager calls back, `post` hands the continuation
    // to the dispatcher.
    void AdGate(std::function<void(engine::MainThreadDispatcher&)> post);
};
