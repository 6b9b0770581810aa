// The screens of app_screens.h with the app's own menu, policy, help and mod list (two entries), every
// button of the install and result pages, the app's strings, a recording opener and a review sandbox:
// the scene of the screen flows. Start() shows the menu as the loading screen would.
#pragma once

#include <array>
#include <string>

#include "localization/base_screen_controller_with_header.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/files/recording_opener.h"
#include "platform/localization/string_table.h"
#include "platform/review/sandbox_review_service.h"
#include "ui/framework/app_screens.h"
#include "ui/framework/base_screen_view_with_close.h"
#include "ui/screens/help/help_screen_controller.h"
#include "ui/screens/help/help_screen_view.h"
#include "ui/screens/install/install_result_screen_view.h"
#include "ui/screens/install/install_screen_view.h"
#include "ui/screens/main_menu/main_menu_controller.h"
#include "ui/screens/main_menu/main_menu_view.h"
#include "ui/screens/mod_selection/mod_select_scroll_view_item.h"
#include "ui/screens/mod_selection/mod_selection_screen_controller.h"
#include "ui/screens/privacy/privacy_screen_controller.h"
#include "ui/screens/privacy/privacy_screen_view.h"
#include "ui/screens/screen_test_support.h"

namespace screentest {

using frameworktest::AddButton;
using frameworktest::ScreenOf;

// Builds the scene for the screen-flow tests in layers: the outside services come first, then the
// shared screens with their window manager, and last the constructor body, which adds the strings,
// the two mod records and the buttons the views point to. Building runs no frame, so a test can
// still change view fields or ad settings until Start() injects the services, runs the first frame
// and shows the menu. Tests that need ads call StartWithAds() in place of Start().
inline const char* kAppStrings =
    "key,en\n"
    "msg_not_installed,Minecraft is not installed.\n"
    "msg_install_failed,The pack could not be installed.\n"
    "msg_import_failed,The game's folder could not take the pack.\n"
    "msg_no_space,There is no room for the pack.\n"
    "versions_1,Versions 1.19 and up\n"
    "versions_2,Versions 1.20 and up\n"
    "versions_10,Versions 1.21 and up\n";

// First base: the services that the scene's components point at outlive the scene.
struct OutsideServices {
    platform::RecordingOpener opener;
    // Both latencies pass in virtual time, through the Tick made each frame: 0.25 s is 15 frames
    // at the default step of 1/60 s, so a test has to run frames before a review step can finish.
    platform::review::SandboxReviewService review{platform::review::SandboxReviewSettings{
        .requestLatency = 0.25, .launchLatency = 0.25, .deterministic = true}};
};

using AppFlowScreens =
    frameworktest::AppScreensOf<ScreenOf<MainMenuView, MainMenuController>,
                                ScreenOf<PrivacyScreenView, PrivacyScreenController>,
                                ScreenOf<BaseScreenViewWithClose, ModSelectionScreenController>,
                                ScreenOf<HelpScreenView, HelpScreenController>>;

// The order of the bases matters: they are destroyed in reverse, so the scene goes while the
// opener and the review service it points at still exist.
struct AppFlowScene : OutsideServices, AppFlowScreens {
    explicit AppFlowScene(double frameStep = 1.0 / 60.0) : AppFlowScreens(frameStep) {
        // The base scene has already added a table under this same name, with a different text for
        // versions_10.
        world.localization.AddTable(
            platform::localization::StringTable::ParseCsv(kAppStrings, "Translations", "test"));
        auto& services = world.scene.Platform();
        services.opener = &opener;
        services.review = &review;
        world.scene.AddFrameService([this] { review.Tick(world.clock.Time()); });
        // Two records, as many as the mod ids 0 and 1 that the list entries and the description
        // pages carry.
        world.appCore->modDescriptions = {{"Glow Ore Highlights.mcpack", "glow_ore_highlights.mcpack"},
                                          {"Bright Sky.mcpack", "bright_sky.mcpack"}};

        auto& m = *menu.view;
        m.soundBtn = &menu.object->AddChild("Sound").AddComponent<engine::Toggle>();
        m.toModsButton = &AddButton(*menu.object, "ToMods");
        m.moreModsButton = &AddButton(*menu.object, "MoreMods");
        m.instructionsButton = &AddButton(*menu.object, "Instructions");
        m.policyButton = &AddButton(*menu.object, "Policy");

        policy.view->closeButton = &AddButton(*policy.object, "Close");
        policy.view->acceptButton = &AddButton(*policy.object, "Accept");
        // Reuses the scroll the base constructor put on the policy page; a second one would leave
        // policyScroll pointing at a widget the view doesn't use.
        policy.view->descriptionScrollRect = policyScroll;

        help.view->closeButton = &AddButton(*help.object, "Close");
        help.view->policyBtn = &AddButton(*help.object, "PolicyBtn");

        modList.view->closeButton = &AddButton(*modList.object, "Close");
        for (int id = 0; id < 2; ++id) {
            auto& entry = modList.object->AddChild("Entry" + std::to_string(id));
            entry.AddComponent<engine::Button>();
            entries[id] = &entry.AddComponent<ModSelectScrollViewItem>();
            entries[id]->modId = id;
        }

        install.view->rateUsButton = &AddButton(*install.object, "RateUs");
        install.view->backButton = &AddButton(*install.object, "Back");
        install.view->installModButton = &AddButton(*install.object, "InstallAuto");
        install.view->installModManuallyButton = &AddButton(*install.object, "InstallManually");
        result.view->rateUsButton = &AddButton(*result.object, "RateUs");
        result.view->backButton = &AddButton(*result.object, "Back");
        result.view->backToModsButton = &AddButton(*result.object, "BackToMods");
    }
    // This body runs before the bases are destroyed, so the header's class-level state is reset
    // while the screens still exist, and the next test starts without it.
    ~AppFlowScene() { BaseScreenControllerWithHeader::ResetStatics(); }
    // The scene keeps the addresses of opener and review, and the frame service captured this, so
    // an instance must stay where it was built.
    AppFlowScene(const AppFlowScene&) = delete;
    AppFlowScene& operator=(const AppFlowScene&) = delete;

    // Puts the sandbox ad network behind the ad manager and waits until it holds loaded ads.
    platform::ads::SandboxAdNetwork& StartWithAds() {
        // Must precede Start(), because it sets the ad services and keys that the first frames
        // work with.
        auto& sandbox = world.UseSandboxAds();
        Start();
        // Gives up silently after 600 frames, 10 s at the default step, so a test that depends on
        // a loaded ad should assert it.
        world.RunUntilAdsReady();
        return sandbox;
    }

    // Requests that reached an initialized ad manager's pacing check (interstitial or rewarded).
    static int AdRequests() { return LogCountStartingWith("CALT -> "); }

    // Indexed by mod id; the objects belong to the scene, and the pointers are set in the
    // constructor.
    std::array<ModSelectScrollViewItem*, 2> entries{};
};

}  // namespace screentest
