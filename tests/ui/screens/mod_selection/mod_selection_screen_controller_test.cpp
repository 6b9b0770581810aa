/*
 * Checks that closing the mod list leads back to the menu. The close button clicks, asks for an
 * interstitial and posts the way back to the dispatcher; without an ad that runs on the next
 * frame, with one it waits until the ad closes.
 */
#include "ui/screens/mod_selection/mod_selection_screen_controller.h"

#include <gtest/gtest.h>

#include "platform/ads/sandbox_ad_network.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

TEST(ModList, CloseShowsTheMenuAsSoonAsThePostedRoutineStarts) {
    AppFlowScene app;
    app.Start();
    app.menu.view->interChance = 0;
    // 0.5 is above the chance of 0, so the list opens inside the tap, with no ad. That tap is the
    // first of the two clicks counted below.
    app.world.scene.Rand().QueueDraws({0.5f});
    app.menu.view->toModsButton->onClick.Invoke();
    ASSERT_TRUE(app.modList.On());
    app.modList.view->closeButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 2u);
    EXPECT_TRUE(app.modList.On()) << "posted, not run inside the ad manager's callback";
    EXPECT_EQ(app.world.scene.Dispatcher().Pending(), 1u);
    app.world.RunFrames(1);
    EXPECT_FALSE(app.modList.On());
    EXPECT_TRUE(app.menu.On());
    EXPECT_EQ(UIPageController::ActiveNow(), app.menu.page);
}

TEST(ModList, CloseWaitsForTheInterstitial) {
    AppFlowScene app;
    auto& sandbox = app.StartWithAds();
    app.world.windows->ShowModSelectionScreen();
    app.modList.view->closeButton->onClick.Invoke();
    EXPECT_EQ(sandbox.Shows(AdFormat::Interstitial), 1);
    // Far more than the single frame needed without an ad, so only the open ad can be holding the
    // list.
    app.world.RunFrames(30);
    EXPECT_TRUE(app.modList.On());
    ASSERT_TRUE(sandbox.CloseShowing());
    app.world.RunFrames(2);
    EXPECT_TRUE(app.menu.On());
    EXPECT_FALSE(app.modList.On());
}

}  // namespace
