/*
 * Checks how the result page of a manual install is left. The fixture walks the window manager
 * along the path a user takes, so the result and install pages are both on and the list is the
 * place to return to. The button for the mods asks for an interstitial and then posts the way
 * back, which closes both pages; with an ad open, that waits until the ad closes.
 */
#include "ui/screens/install/install_screen_result_controller.h"

#include <gtest/gtest.h>

#include "platform/ads/sandbox_ad_network.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

// The manual install's end state: the result page over the saving pop-up over the install page.
struct ResultPage : ::testing::Test {
    AppFlowScene app;

    // Needs a started scene, because the steps run through the window manager. The order matters:
    // each page is opened from the one before it, and the result page is expected once the saving
    // pop-up has been shown and hidden again.
    void ReachResultPage() {
        app.world.windows->ShowModSelectionScreen();
        app.world.scene.Rand().QueueDraws({0.9f});
        app.world.windows->ShowAppDescriptionScreen(0);
        app.world.windows->ShowInstallModScreen(0);
        app.world.windows->ShowSavingPopup();
        app.world.windows->HideSavingPopup();
        ASSERT_TRUE(app.result.On());
        ASSERT_TRUE(app.install.On());
    }
};

TEST_F(ResultPage, BackToModsLeavesBothInstallPagesForTheListWithoutAClick) {
    auto& sandbox = app.StartWithAds();
    ReachResultPage();
    // With the banner hidden first, seeing it at the end proves that the way back to the list
    // asked for it.
    app.world.ads->HideBanner();
    app.result.view->backToModsButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 0u);
    EXPECT_EQ(sandbox.Shows(AdFormat::Interstitial), 1);
    EXPECT_TRUE(app.result.On());
    ASSERT_TRUE(sandbox.CloseShowing());
    app.world.RunFrames(2);
    EXPECT_FALSE(app.result.On());
    EXPECT_FALSE(app.install.On());
    EXPECT_TRUE(app.modList.On());
    EXPECT_EQ(UIPageController::ActiveNow(), app.modList.page);
    app.world.RunFrames(1);
    EXPECT_TRUE(sandbox.BannerVisible());
}

TEST_F(ResultPage, BackToModsIsPostedEvenWithoutAnAd) {
    app.Start();
    ReachResultPage();
    app.result.view->backToModsButton->onClick.Invoke();
    EXPECT_TRUE(app.result.On());
    EXPECT_EQ(app.world.scene.Dispatcher().Pending(), 1u);
    // One frame is enough: the posted routine leaves as it starts, without the tenth of a second
    // the install page's back button waits.
    app.world.RunFrames(1);
    EXPECT_FALSE(app.result.On());
    EXPECT_FALSE(app.install.On());
    EXPECT_TRUE(app.modList.On());
}

TEST_F(ResultPage, TheInheritedBackButtonDoesNothing) {
    app.Start();
    ReachResultPage();
    EXPECT_EQ(app.result.view->backButton->onClick.RuntimeListenerCount(), 0u);
    EXPECT_EQ(app.result.view->rateUsButton->onClick.RuntimeListenerCount(), 1u);
    EXPECT_EQ(app.result.view->backToModsButton->onClick.RuntimeListenerCount(), 1u);
    app.result.view->backButton->onClick.Invoke();
    app.world.RunFrames(10);
    EXPECT_TRUE(app.result.On());
    EXPECT_EQ(app.world.Clicks(), 0u);
    app.world.windows->HideInstallModResultScreen();
    EXPECT_EQ(app.result.view->rateUsButton->onClick.RuntimeListenerCount(), 0u);
    EXPECT_EQ(app.result.view->backToModsButton->onClick.RuntimeListenerCount(), 0u);
}

}  // namespace
