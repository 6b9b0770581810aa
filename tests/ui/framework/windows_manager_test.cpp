/*
 * Exercises the window manager, which opens and closes the app's screens, against a whole set of
 * screens. Pages such as the menu, mod list and install page replace the current page and enter
 * the record; the message and watch-ad pop-ups are shown over it and do not. Where an ad may come
 * first, the change of screen is handed to the dispatcher, so it takes effect in a later frame
 * even when no ad network is set up. The record carries over from one operation to the next, so
 * table-driven cases build their own AppScreens instead of sharing the fixture's.
 */
#include "ui/framework/windows_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/app_screens.h"

namespace {

using frameworktest::AppScreens;

// AppScreens is a base, so world exists by the time the two references are bound to it. Start is
// left to the tests, because a test may have to change a screen before the first frame.
struct WindowsManagerTest : ::testing::Test, AppScreens {
    WindowsManager& windows = *world.windows;
    engine::Random& random = world.scene.Rand();
};

TEST_F(WindowsManagerTest, FirstFrameRecordsTheMainPageAndFindsThePolicyScroll) {
    Start();
    EXPECT_EQ(Record(), (std::vector<UIPage*>{menu.page}));
    EXPECT_EQ(UIPageController::ActiveNow(), menu.page);
    EXPECT_EQ(windows.policyScrollRect, policyScroll);
}

TEST_F(WindowsManagerTest, DescriptionPageDrawDecidesWhetherAnAdGoesFirst) {
    struct Case {
        const char* name;
        float draw;
        const char* logged;
        bool gated;
    } cases[] = {
        {"exactly the chance", 0.3f, "=>>> 0.3", true},
        {"just above it", 0.30001f, "=>>> 0.30001", false},
        {"the lowest draw", 0.0f, "=>>> 0", true},
        {"the highest draw", 1.0f, "=>>> 1", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppScreens app;
        app.Start();
        app.world.scene.Rand().QueueDraws({c.draw});
        engine::Log::Clear();
        auto& page = app.descriptions[1];

        // A draw up to and including 0.3 sends the page through the dispatcher: 0.3 leaves one
        // pending item and the page off, while 0.30001 shows it inside the call. One frame later
        // both ways have ended in the same state.
        app.world.windows->ShowAppDescriptionScreen(1);
        EXPECT_EQ(app.world.LogLines(engine::LogLevel::Info), (std::vector<std::string>{c.logged}));
        EXPECT_EQ(page.On(), !c.gated) << "a gated page waits for the dispatcher, even with no ad due";
        EXPECT_EQ(app.world.scene.Dispatcher().Pending(), c.gated ? 1u : 0u);
        app.world.RunFrames(1);
        EXPECT_TRUE(page.On());
        EXPECT_FALSE(app.menu.On());
        EXPECT_EQ(page.page->hide, app.menu.page);
        EXPECT_EQ(app.Record(), (std::vector<UIPage*>{app.menu.page, page.page}));
    }
}

TEST_F(WindowsManagerTest, UnknownDescriptionIdIsLoggedAndChangesNothing) {
    Start();
    // A draw of 0 would choose the ad path if it were used. It stays queued through all three ids,
    // so the id is checked before anything is drawn or requested.
    random.QueueDraws({0.0f});
    for (int id : {2, 3, -1}) {
        SCOPED_TRACE(id);
        engine::Log::Clear();
        windows.ShowAppDescriptionScreen(id);
        EXPECT_EQ(world.LogLines(engine::LogLevel::Error),
                  (std::vector<std::string>{"Unknown description screen ID -> " + std::to_string(id)}));
        EXPECT_TRUE(world.LogLines(engine::LogLevel::Info).empty()) << "no draw is logged";
        EXPECT_EQ(random.QueuedCount(), 1u) << "nothing is drawn";
        EXPECT_EQ(world.scene.Dispatcher().Pending(), 0u) << "no ad is requested";
    }
    world.RunFrames(2);
    EXPECT_FALSE(descriptions[0].On());
    EXPECT_FALSE(descriptions[1].On());
    EXPECT_TRUE(menu.On());
    EXPECT_EQ(Record(), (std::vector<UIPage*>{menu.page}));
}

TEST_F(WindowsManagerTest, InstallPageIsPreparedForTheModAndReplacesTheCurrentPage) {
    Start();
    install.view->versionsText->SetText("old");
    windows.ShowInstallModScreen(0);
    EXPECT_EQ(install.controller->modId, 0);
    EXPECT_TRUE(install.On());
    EXPECT_FALSE(menu.On());
    EXPECT_EQ(install.view->versionsText->Text(), "old") << "filled at the end of the frame";
    world.RunFrames(1);
    EXPECT_EQ(install.view->versionsText->Text(), "Versions 1.19 and up");

    // The install page is already current here. Showing it again still has to replace the mod id
    // and refill the text, or it would go on describing mod 0.
    windows.ShowInstallModScreen(9);
    EXPECT_EQ(install.controller->modId, 9);
    world.RunFrames(1);
    EXPECT_EQ(install.view->versionsText->Text(), "Versions 1.20 and up");
}

TEST_F(WindowsManagerTest, MessagePopUpShowsTheLocalizedTextOverThePageWithoutBeingRecorded) {
    Start();
    windows.ShowUniversalMessage("msg_not_installed");
    EXPECT_EQ(message.view->messageText->Text(), "Minecraft is not installed.");
    EXPECT_TRUE(message.On());
    EXPECT_TRUE(menu.On());
    EXPECT_EQ(Record(), (std::vector<UIPage*>{menu.page}));

    windows.ShowUniversalMessage("no_such_key");
    EXPECT_EQ(message.view->messageText->Text(), "no_such_key") << "the localization system's fallback";

    // The message did not enter the record, so the mod list replaces the menu, takes it as its
    // back link and leaves the message on.
    windows.ShowModSelectionScreen();
    EXPECT_FALSE(menu.On()) << "the page beneath the pop-up is the one replaced";
    EXPECT_TRUE(message.On());
    EXPECT_EQ(modList.page->hide, menu.page);
}

TEST_F(WindowsManagerTest, WatchAdPopUpGetsBothCallbacksAndIsShownWithoutBeingRecorded) {
    Start();
    std::vector<std::string> calls;
    windows.ShowWatchAdPopup([&] { calls.push_back("shown"); }, [&] { calls.push_back("closed"); });
    EXPECT_TRUE(watchAd.On());
    EXPECT_EQ(Record(), (std::vector<UIPage*>{menu.page}));
    EXPECT_EQ(watchAd.page->hide, nullptr);
    watchAd.controller->closedCallback();
    watchAd.controller->shownCallback();
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "shown"}));

    windows.ShowWatchAdPopup();
    EXPECT_FALSE(watchAd.controller->shownCallback) << "a later opening replaces both";
    EXPECT_FALSE(watchAd.controller->closedCallback);
}

TEST_F(WindowsManagerTest, PolicyCallbackRunsOnceBeforeTheScreenGoesBack) {
    Start();
    int calls = 0;
    bool policyOnAtCall = false;
    // Moves the scroll away from 1, so that reading 1 after the show proves the show resets it.
    policyScroll->SetVerticalNormalizedPosition(0);
    windows.ShowPolicyScreen([&] {
        ++calls;
        policyOnAtCall = policy.On();
    });
    EXPECT_EQ(policyScroll->VerticalNormalizedPosition(), 1.0f);
    EXPECT_TRUE(policy.On());

    // Posts the end of the screen to the dispatcher. In the next frame the callback runs with the
    // policy still on and the screen goes back after it, so the callback may still rely on the
    // page. Afterwards the stored callback is empty.
    windows.HidePolicyScreen(true);
    EXPECT_EQ(calls, 0) << "the continuation waits for the dispatcher";
    EXPECT_TRUE(policy.On());
    world.RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(policyOnAtCall);
    EXPECT_FALSE(policy.On());
    EXPECT_TRUE(menu.On());
    EXPECT_FALSE(windows.onPolicyScreenClose);

    // Opened through the controller because ShowPolicyScreen would store a new callback and hide
    // whether the old one had been cleared.
    policy.controller->ShowScreen(false);
    windows.HidePolicyScreen(true);
    world.RunFrames(1);
    EXPECT_EQ(calls, 1) << "the callback was cleared";
    EXPECT_TRUE(menu.On());
}

TEST_F(WindowsManagerTest, HidingThePolicyWithoutCallbackKeepsItForTheNextShowToReplace) {
    Start();
    std::vector<std::string> calls;
    windows.ShowPolicyScreen([&] { calls.push_back("first"); });
    // Without the argument the callback is neither run nor cleared. The next ShowPolicyScreen
    // overwrites it, so "first" is not recorded and only "second" is.
    windows.HidePolicyScreen();
    world.RunFrames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(windows.onPolicyScreenClose);
    EXPECT_FALSE(policy.On());

    windows.ShowPolicyScreen([&] { calls.push_back("second"); });
    windows.HidePolicyScreen(true);
    world.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(WindowsManagerTest, HelpScreenGoesBackAfterTheDispatcherOnlyWhenAnAdIsAskedFor) {
    struct Case {
        const char* name;
        bool withAds;
    } cases[] = {{"with an ad gate", true}, {"without", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppScreens app;
        app.Start();
        app.world.windows->ShowHelpScreen();
        ASSERT_TRUE(app.help.On());
        app.world.windows->HideHelpScreen(c.withAds);
        EXPECT_EQ(app.help.On(), c.withAds);
        app.world.RunFrames(1);
        EXPECT_FALSE(app.help.On());
        EXPECT_TRUE(app.menu.On());
        EXPECT_EQ(app.Record(), (std::vector<UIPage*>{app.menu.page, app.help.page, app.menu.page}));
    }
}

TEST_F(WindowsManagerTest, AnimatedHelpScreenGoesBackWhenItsHideSequenceEnds) {
    auto& fade = world.AddAlphaElement(*help.object, "Fade", AnimationMode::Append, 0.25f);
    help.view->withAnimation = true;
    help.view->animationElements = {&fade};
    Start();
    windows.ShowHelpScreen();
    // Lets the show fade finish: 16 frames at 1/60 s are about 0.267 s, beyond its 0.25 s. The
    // hide is then bracketed: still on after 14 frames (0.233 s) and gone after 16.
    world.RunFrames(16);
    windows.HideHelpScreen(false);
    EXPECT_TRUE(help.On());
    world.RunFrames(14);
    EXPECT_TRUE(help.On());
    world.RunFrames(2);
    EXPECT_FALSE(help.On());
    EXPECT_TRUE(menu.On());
}

TEST_F(WindowsManagerTest, HidingTheSavingPopUpOpensTheResultPageOverTheInstallPage) {
    Start();
    windows.ShowInstallModScreen(0);
    windows.ShowSavingPopup();
    ASSERT_TRUE(saving.On());
    ASSERT_TRUE(install.On());

    // Does more than hide: the result page replaces the saving pop-up, which was the current page.
    // Only that one is switched off, and so install remains on below.
    windows.HideSavingPopup();
    EXPECT_FALSE(saving.On());
    EXPECT_TRUE(result.On());
    EXPECT_TRUE(install.On()) << "the page the pop-up covered stays on beneath";
    EXPECT_EQ(UIPageController::ActiveNow(), result.page);
    EXPECT_EQ(result.page->hide, saving.page);
    EXPECT_EQ(Record(), (std::vector<UIPage*>{menu.page, install.page, saving.page, result.page}));
}

TEST_F(WindowsManagerTest, PlainShowAndHideOperationsUseTheScreenProtocol) {
    struct Case {
        const char* name;
        std::function<void(WindowsManager&)> show;
        std::function<void(WindowsManager&)> hide;
        frameworktest::Screen AppScreens::*screen;
    } cases[] = {
        {"mod list", &WindowsManager::ShowModSelectionScreen, &WindowsManager::HideModSelectionScreen,
         &AppScreens::modList},
        {"help", &WindowsManager::ShowHelpScreen, [](WindowsManager&) {}, &AppScreens::help},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppScreens app;
        app.Start();
        auto& screen = app.*c.screen;
        c.show(*app.world.windows);
        EXPECT_TRUE(screen.On());
        EXPECT_FALSE(app.menu.On());
        EXPECT_EQ(screen.page->hide, app.menu.page);
        // HideHelpScreen takes an argument and has its own test, so the help row hides nothing
        // here and leaves it to ShowStartMenu to replace the page.
        c.hide(*app.world.windows);
        app.world.windows->ShowStartMenu();
        EXPECT_TRUE(app.menu.On());
        EXPECT_FALSE(screen.On());
        app.world.windows->HideStartMenu();
        EXPECT_FALSE(app.menu.On());
    }

    Start();
    windows.ShowInstallModResultScreen();
    EXPECT_TRUE(result.On());
    windows.HideInstallModResultScreen();
    EXPECT_FALSE(result.On());
    windows.ShowInstallModScreen(1);
    windows.HideInstallModScreen();
    EXPECT_FALSE(install.On());
    windows.ShowUniversalMessage("msg_not_installed");
    windows.HideUniversalMessage();
    EXPECT_FALSE(message.On());
    windows.ShowWatchAdPopup();
    windows.HideWatchAdPopup();
    EXPECT_FALSE(watchAd.On());
}

TEST_F(WindowsManagerTest, HidePreviousDropsTheLastRecordWithoutSwitchingPages) {
    Start();
    windows.ShowModSelectionScreen();
    // Removes the mod list's entry only; its page stays on. The two calls below meet one remaining
    // entry, the menu, so they also check that dropping from an empty record is harmless.
    windows.HidePrevious();
    EXPECT_EQ(UIPageController::ActiveNow(), menu.page);
    EXPECT_TRUE(modList.On());
    windows.HideAppDescriptionScreen();
    windows.HideAppDescriptionScreen();
    EXPECT_EQ(UIPageController::ActiveNow(), nullptr) << "an empty record leaves no current page";
    EXPECT_TRUE(Record().empty());
}

TEST(WindowsManagerLayout, AScreenTheLayoutLeftEmptyIsNamedInsteadOfCrashing) {
    AppScreens app;
    app.world.windows->watchAdScreenController = nullptr;
    // Stands outside the try block: a missing screen must not disturb the first frame and is
    // reported only when it is asked for, by the setting's name.
    app.Start();
    try {
        app.world.windows->ShowWatchAdPopup();
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "WindowsManager: the setting 'watchAdScreenController' names no screen");
    }
}

}  // namespace

namespace {

// Notes whether the banner is up at the moment its object is switched on.
struct BannerProbe : engine::Component {
    // Read with no null check, so it has to be set before the object is next switched on. The test
    // adds the probe while the install page is off, so OnEnable cannot run in between.
    const platform::ads::SandboxAdNetwork* network = nullptr;
    std::vector<bool> bannerAtEnable;
    void OnEnable() override { bannerAtEnable.push_back(network->BannerVisible()); }
};

struct WindowsManagerWithAds : ::testing::Test, AppScreens {
    // Set up by a member initializer, so ahead of Start in the constructor body: the ad network is
    // there before the first frame. RunUntilAdsReady then waits, because an interstitial can be
    // shown only once loaded.
    platform::ads::SandboxAdNetwork& network = world.UseSandboxAds();
    WindowsManager& windows = *world.windows;

    WindowsManagerWithAds() {
        Start();
        world.RunUntilAdsReady();
    }
};

TEST_F(WindowsManagerWithAds, GatedDescriptionPageComesWhenTheInterstitialHasClosed) {
    world.scene.Rand().QueueDraws({0.2f});
    windows.ShowAppDescriptionScreen(0);
    EXPECT_EQ(network.Shows(platform::ads::AdFormat::Interstitial), 1);
    world.RunFrames(30);
    EXPECT_FALSE(descriptions[0].On()) << "the screens do not change while the ad is open";
    EXPECT_TRUE(menu.On());

    ASSERT_TRUE(network.CloseShowing());
    world.RunFrames(3);
    EXPECT_TRUE(descriptions[0].On());
    EXPECT_FALSE(menu.On());
}

TEST_F(WindowsManagerWithAds, InstallPageShowsTheBannerBeforeThePageComesOn) {
    auto& probe = install.object->AddComponent<BannerProbe>();
    probe.network = &network;
    world.ads->HideBanner();
    ASSERT_FALSE(network.BannerVisible());
    probe.bannerAtEnable.clear();

    windows.ShowInstallModScreen(1);
    // No frame runs after the call: there is one enabling, with the banner already up. Raising the
    // banner after switching the page on would record false.
    EXPECT_EQ(probe.bannerAtEnable, (std::vector<bool>{true}));
}

}  // namespace
