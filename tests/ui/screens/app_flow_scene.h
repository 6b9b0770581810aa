// The app's own screens on the framework's test scene, wired into the window manager as a layout would
// (menu, policy, help, mod list with two entries, two description pages, install, result, three
// pop-ups), with a recording opener and a review sandbox. Start() shows the menu as the loading screen would.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "localization/base_screen_controller_with_header.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/files/recording_opener.h"
#include "platform/localization/string_table.h"
#include "platform/review/sandbox_review_service.h"
#include "ui/framework/base_screen_view_with_close.h"
#include "ui/framework/framework_scene.h"
#include "ui/screens/app_description/app_description_screen_controller.h"
#include "ui/screens/app_description/app_description_screen_view.h"
#include "ui/screens/help/help_screen_controller.h"
#include "ui/screens/help/help_screen_view.h"
#include "ui/screens/install/install_result_screen_view.h"
#include "ui/screens/install/install_screen_controller.h"
#include "ui/screens/install/install_screen_result_controller.h"
#include "ui/screens/install/install_screen_view.h"
#include "ui/screens/main_menu/main_menu_controller.h"
#include "ui/screens/main_menu/main_menu_view.h"
#include "ui/screens/mod_selection/mod_select_scroll_view_item.h"
#include "ui/screens/mod_selection/mod_selection_screen_controller.h"
#include "ui/screens/privacy/privacy_screen_controller.h"
#include "ui/screens/privacy/privacy_screen_view.h"
#include "ui/screens/saving/saving_screen_controller.h"
#include "ui/screens/saving/saving_screen_view.h"
#include "ui/screens/screen_test_support.h"
#include "ui/screens/universal_message/universal_message_controller.h"
#include "ui/screens/universal_message/universal_message_view.h"
#include "ui/screens/watch_ad/watch_ad_screen_controller.h"
#include "ui/screens/watch_ad/watch_ad_screen_view.h"

namespace screentest {

using frameworktest::ScreenOf;

inline const char* kAppStrings =
    "key,en\n"
    "msg_not_installed,Minecraft is not installed.\n"
    "msg_install_failed,The pack could not be installed.\n"
    "versions_1,Versions 1.19 and up\n"
    "versions_2,Versions 1.20 and up\n"
    "versions_10,Versions 1.21 and up\n";

// First member: the services that the scene's components point at outlive the scene.
struct OutsideServices {
    platform::RecordingOpener opener;
    platform::review::SandboxReviewService review{platform::review::SandboxReviewSettings{
        .requestLatency = 0.25, .launchLatency = 0.25, .deterministic = true}};
};

struct AppFlowScene : OutsideServices {
    explicit AppFlowScene(double frameStep = 1.0 / 60.0) : world(frameStep) {
        world.localization.AddTable(
            platform::localization::StringTable::ParseCsv(kAppStrings, "Translations", "test"));
        auto& services = world.scene.Platform();
        services.opener = &opener;
        services.review = &review;
        world.scene.AddFrameService([this] { review.Tick(world.clock.Time()); });
        world.appCore->modDescriptions = {{"Glow Ore Highlights.mcpack", "glow_ore_highlights.mcpack"},
                                          {"Bright Sky.mcpack", "bright_sky.mcpack"}};

        auto& m = *menu.view;
        m.soundBtn = &menu.object->AddChild("Sound").AddComponent<engine::Toggle>();
        m.toModsButton = &Button(*menu.object, "ToMods");
        m.moreModsButton = &Button(*menu.object, "MoreMods");
        m.instructionsButton = &Button(*menu.object, "Instructions");
        m.policyButton = &Button(*menu.object, "Policy");

        policy.view->closeButton = &Button(*policy.object, "Close");
        policy.view->acceptButton = &Button(*policy.object, "Accept");
        policy.view->descriptionScrollRect =
            &policy.object->AddChild("Scroll").AddComponent<engine::ScrollView>();

        help.view->closeButton = &Button(*help.object, "Close");
        help.view->policyBtn = &Button(*help.object, "PolicyBtn");

        modList.view->closeButton = &Button(*modList.object, "Close");
        for (int id = 0; id < 2; ++id) {
            auto& entry = modList.object->AddChild("Entry" + std::to_string(id));
            entry.AddComponent<engine::Button>();
            entries[id] = &entry.AddComponent<ModSelectScrollViewItem>();
            entries[id]->modId = id;

            auto& d = descriptions[id];
            d = world.AddScreen<AppDescriptionScreenView, AppDescriptionScreenController>("Description" +
                                                                                          std::to_string(id));
            d.view->modId = id;
            d.view->closeButton = &Button(*d.object, "Close");
            d.view->installButton = &Button(*d.object, "Install");
            d.view->contentScroll = &d.object->AddChild("Content").AddComponent<engine::ScrollView>();
        }

        install.view->rateUsButton = &Button(*install.object, "RateUs");
        install.view->backButton = &Button(*install.object, "Back");
        install.view->installModButton = &Button(*install.object, "InstallAuto");
        install.view->installModManuallyButton = &Button(*install.object, "InstallManually");
        install.view->versionsText = &install.object->AddChild("Versions").AddComponent<engine::TextLabel>();
        result.view->rateUsButton = &Button(*result.object, "RateUs");
        result.view->backButton = &Button(*result.object, "Back");
        result.view->backToModsButton = &Button(*result.object, "BackToMods");

        message.view->messageText = &message.object->AddChild("Text").AddComponent<engine::TextLabel>();
        message.view->yesButton = &Button(*message.object, "Yes");
        watchAd.view->yesButton = &Button(*watchAd.object, "Yes");
        watchAd.view->noButton = &Button(*watchAd.object, "No");

        auto& w = *world.windows;
        w.mainScreenController = menu.controller;
        w.privacyPolicyScreenController = policy.controller;
        w.modSelectionScreemController = modList.controller;
        w.appDescriptionScreens = {descriptions[0].controller, descriptions[1].controller};
        w.watchAdScreenController = watchAd.controller;
        w.helpScreenController = help.controller;
        w.savingScreenController = saving.controller;
        w.installModScreenController = install.controller;
        w.installModResultScreenController = result.controller;
        w.universalMessageController = message.controller;
        world.windowsObject->SetActive(true);
    }
    ~AppFlowScene() { BaseScreenControllerWithHeader::ResetStatics(); }
    AppFlowScene(const AppFlowScene&) = delete;
    AppFlowScene& operator=(const AppFlowScene&) = delete;

    static engine::Button& Button(engine::GameObject& parent, const std::string& name) {
        return parent.AddChild(name).AddComponent<engine::Button>();
    }

    void Start() {
        world.Start();
        menu.page->Show();
    }

    // Puts the sandbox ad network behind the ad manager and waits until it holds loaded ads.
    platform::ads::SandboxAdNetwork& StartWithAds() {
        auto& sandbox = world.UseSandboxAds();
        Start();
        world.RunUntilAdsReady();
        return sandbox;
    }

    std::vector<UIPage*> Record() const { return world.pageController->Showed(); }
    // Requests that reached an initialized ad manager's pacing check (interstitial or rewarded).
    static int AdRequests() { return LogCountStartingWith("CALT -> "); }

    frameworktest::FrameworkScene world;
    ScreenOf<MainMenuView, MainMenuController> menu =
        world.AddScreen<MainMenuView, MainMenuController>("Menu");
    ScreenOf<PrivacyScreenView, PrivacyScreenController> policy =
        world.AddScreen<PrivacyScreenView, PrivacyScreenController>("Policy");
    ScreenOf<HelpScreenView, HelpScreenController> help =
        world.AddScreen<HelpScreenView, HelpScreenController>("Help");
    ScreenOf<BaseScreenViewWithClose, ModSelectionScreenController> modList =
        world.AddScreen<BaseScreenViewWithClose, ModSelectionScreenController>("ModList");
    std::array<ModSelectScrollViewItem*, 2> entries{};
    std::array<ScreenOf<AppDescriptionScreenView, AppDescriptionScreenController>, 2> descriptions;
    ScreenOf<InstallScreenView, InstallScreenController> install =
        world.AddScreen<InstallScreenView, InstallScreenController>("Install");
    ScreenOf<InstallResultScreenView, InstallScreenResultController> result =
        world.AddScreen<InstallResultScreenView, InstallScreenResultController>("Result");
    ScreenOf<SavingScreenView, SavingScreenController> saving =
        world.AddScreen<SavingScreenView, SavingScreenController>("Saving");
    ScreenOf<UniversalMessageView, UniversalMessageController> message =
        world.AddScreen<UniversalMessageView, UniversalMessageController>("Message");
    ScreenOf<WatchAdScreenView, WatchAdScreenController> watchAd =
        world.AddScreen<WatchAdScreenView, WatchAdScreenController>("WatchAd");
};

}  // namespace screentest
