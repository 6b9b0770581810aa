#include "ui/screens/loading/loading_screen_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/sandbox_ad_network.h"
#include "platform/engine/widgets/text_label.h"
#include "ui/framework/framework_scene.h"
#include "ui/screens/loading/loading_screen_view.h"
#include "ui/screens/screen_test_support.h"

namespace {

using frameworktest::FrameworkScene;
using platform::ads::AdFormat;

// Quarter-second frames, so that every count lands on exact binary fractions. The loading screen is
// not a page (it is never shown through the page stack); the main menu is a plain screen that
// switches itself off at start, as the real one does.
constexpr double kStep = 0.25;

struct LoadingScene {
    FrameworkScene world{kStep};
    frameworktest::Screen menu = world.AddScreen("Menu");
    engine::GameObject& object = world.canvas->AddChild("Loading");
    LoadingScreenView& view = object.AddComponent<LoadingScreenView>();
    LoadingScreenController& controller = object.AddComponent<LoadingScreenController>();
    engine::GameObject& overlay = object.AddChild("Overlay", false);
    engine::TextLabel& progress = object.AddChild("Progress").AddComponent<engine::TextLabel>();

    LoadingScene() {
        view.preloaderOverlay = &overlay;
        view.progressText = &progress;
        progress.SetText("untouched");
        world.windows->mainScreenController = menu.controller;
        world.windowsObject->SetActive(true);
    }

    // Every text the label showed, one entry per change, until the loading screen switched off.
    std::vector<std::string> CountUntilMenu(double limit = 20) {
        std::vector<std::string> shown;
        while (object.ActiveSelf() && world.clock.Time() < limit) {
            world.scene.RunFrame();
            if (progress.Text() != "untouched" && (shown.empty() || shown.back() != progress.Text()))
                shown.push_back(progress.Text());
        }
        return shown;
    }
};

struct LoadingScreen : ::testing::Test, LoadingScene {};

TEST_F(LoadingScreen, OverlayForOneSecondThenTheMenuAfterTwicePopupDelay) {
    world.Start();  // the first frame, at 0 s
    EXPECT_TRUE(overlay.ActiveSelf());
    EXPECT_EQ(controller.targetTime, 6.0f) << "2 x the default pop-up delay of 3 s";
    screentest::RunFor(world, 0.75);
    EXPECT_TRUE(overlay.ActiveSelf());
    world.scene.RunFrame();  // 1 s
    EXPECT_FALSE(overlay.ActiveSelf());
    EXPECT_EQ(progress.Text(), "04") << "0.25 s of 6 s, two digits";

    double menuAt = -1;
    while (object.ActiveSelf() && world.clock.Time() < 20) {
        menuAt = world.clock.Time();
        world.scene.RunFrame();
    }
    EXPECT_DOUBLE_EQ(menuAt, 7.0);
    EXPECT_EQ(progress.Text(), "100");
    EXPECT_TRUE(menu.On());
    EXPECT_EQ(UIPageController::ActiveNow(), menu.page);
    EXPECT_FALSE(object.ActiveSelf());
}

TEST(LoadingScreenCount, CountsByDeltaTimeRoundingHalvesToEvenWithoutClamping) {
    struct Case {
        const char* name;
        float popupDelay;
        std::vector<std::string> shown;
        double menuAt;
    } cases[] = {
        // 12.5, 37.5, 62.5 and 87.5 are exact halves: they go to 12, 38, 62 and 88.
        {"halves to even", 1, {"12", "25", "38", "50", "62", "75", "88", "100"}, 3.0},
        // 0.75 s of 0.625 s: the last value passes 100 and the menu opens in the next frame.
        {"unclamped", 0.3125f, {"40", "80", "120"}, 1.75},
        {"no delay", 0, {}, 1.0},
        {"negative delay", -2, {}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingScene fixture;
        fixture.world.ads->popupDelay = c.popupDelay;
        fixture.world.Start();
        auto shown = fixture.CountUntilMenu();
        EXPECT_EQ(shown, c.shown);
        EXPECT_DOUBLE_EQ(fixture.world.clock.Time() - kStep, c.menuAt) << "the frame that opened the menu";
        EXPECT_TRUE(fixture.menu.On());
        if (c.shown.empty()) {
            EXPECT_EQ(fixture.progress.Text(), "untouched");
        }
    }
}

TEST(LoadingScreenCount, ProgressDigitsArePaddedToTwo) {
    struct Case {
        float current, target;
        const char* digits;
    } cases[] = {{0, 6, "00"},     {0.42f, 6, "07"}, {6, 6, "100"},
                 {0.25f, 2, "12"}, {0.75f, 2, "38"}, {13, 6, "217"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(LoadingScreenController::ProgressDigits(c.current, c.target), c.digits);
    }
}

// The count moves only with frames; a moved device clock (or a pause, which runs no frames) adds nothing.
TEST_F(LoadingScreen, TheCountUsesTheFrameDeltaNotTheWallClock) {
    world.Start();
    screentest::RunFor(world, 1.0);
    const std::string before = progress.Text();
    world.clock.MoveWallClock(60);
    world.scene.RunFrame();
    EXPECT_EQ(before, "04");
    EXPECT_EQ(progress.Text(), "08") << "one frame adds one frame's delta time";
}

TEST_F(LoadingScreen, AnAppOpenAdThatLoadsDuringTheCountIsShownOnceAndTheCountGoesOn) {
    auto& sandbox = world.UseSandboxAds();
    world.Start();
    screentest::RunFor(world, 2.0);
    ASSERT_TRUE(world.ads->IsInitialized());
    EXPECT_EQ(sandbox.Shows(AdFormat::AppOpen), 1) << "loaded at once and shown over the loading screen";
    EXPECT_EQ(screentest::LogCount("OPEN APP AD LOADED"), 1);
    EXPECT_TRUE(object.ActiveSelf());

    // Closing it makes the ad manager load the next one, which raises the event again.
    ASSERT_TRUE(sandbox.CloseShowing());
    screentest::RunFor(world, 1.0);
    EXPECT_GE(sandbox.LoadRequests(AdFormat::AppOpen), 2);
    world.ads->OnOpenAdLoadedOnStart().Invoke();
    EXPECT_EQ(sandbox.Shows(AdFormat::AppOpen), 1);
    EXPECT_EQ(screentest::LogCount("OPEN APP AD LOADED"), 1);

    CountUntilMenu();
    EXPECT_TRUE(menu.On());
    EXPECT_TRUE(sandbox.BannerVisible()) << "the banner is asked for when the menu opens";
}

TEST_F(LoadingScreen, AfterTheMenuOpensTheLoadingScreenNoLongerListens) {
    world.Start();
    CountUntilMenu();
    ASSERT_FALSE(object.ActiveSelf());
    world.ads->OnOpenAdLoadedOnStart().Invoke();
    EXPECT_EQ(screentest::LogCount("OPEN APP AD LOADED"), 0);
}

}  // namespace
