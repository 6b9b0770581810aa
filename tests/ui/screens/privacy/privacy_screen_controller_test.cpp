/*
 * Checks how the policy page is left and what state it opens in. Accept and close share one path:
 * a click, a request for an interstitial, then a go-back routine posted to the dispatcher, which
 * waits a tenth of a second before it returns to the page the policy was opened from. An open ad
 * holds that path up until it is closed. The page starts at the top of its text, and its handlers
 * live only while it is on.
 */
#include "ui/screens/privacy/privacy_screen_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ads/sandbox_ad_network.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

TEST(PrivacyScreen, AcceptAndCloseBothLeaveAfterOneClickAndOneInterstitial) {
    for (const char* buttonName : {"accept", "close"}) {
        SCOPED_TRACE(buttonName);
        // A fresh scene for each button keeps the clicks and ad counts of the first out of the
        // second.
        AppFlowScene app;
        auto& sandbox = app.StartWithAds();
        app.world.windows->ShowPolicyScreen();
        auto* button = std::string(buttonName) == "accept" ? app.policy.view->acceptButton
                                                           : app.policy.view->closeButton;
        button->onClick.Invoke();
        EXPECT_EQ(app.world.Clicks(), 1u);
        EXPECT_EQ(sandbox.Shows(AdFormat::Interstitial), 1);
        // Thirty frames are half a second, well past the 0.1 s wait, so the ad alone keeps the
        // page on.
        app.world.RunFrames(30);
        EXPECT_TRUE(app.policy.On()) << "the ad is still open";

        ASSERT_TRUE(sandbox.CloseShowing());
        app.world.RunFrames(12);  // the close reaches the main thread, then 0.1 s
        EXPECT_FALSE(app.policy.On());
        EXPECT_TRUE(app.menu.On());
        EXPECT_EQ(UIPageController::ActiveNow(), app.menu.page);
        EXPECT_EQ(app.world.Clicks(), 1u);
        EXPECT_EQ(AppFlowScene::AdRequests(), 1);
    }
}

TEST(PrivacyScreen, WithoutAdsTheScreenGoesBackATenthOfASecondAfterTheTapInALaterFrame) {
    AppFlowScene app;
    app.Start();
    app.world.windows->ShowPolicyScreen();
    app.policy.view->acceptButton->onClick.Invoke();
    EXPECT_TRUE(app.policy.On()) << "never inside the ad manager's callback";
    // The first of these frames starts the job, which leaves five for the wait, about 0.083 s; the
    // next two complete it.
    app.world.RunFrames(6);  // the posted job starts, then waits 0.1 s (six frames)
    EXPECT_TRUE(app.policy.On());
    app.world.RunFrames(2);
    EXPECT_FALSE(app.policy.On());
    EXPECT_TRUE(app.menu.On());
}

TEST(PrivacyScreen, ASecondTapBeforeLeavingRepeatsTheRequestAndTheGoBack) {
    AppFlowScene app;
    app.Start();
    app.world.windows->ShowPolicyScreen();
    app.policy.view->acceptButton->onClick.Invoke();
    // The page is still on and its buttons still wired, so the second tap counts in full.
    app.policy.view->closeButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 2u);
    EXPECT_EQ(app.world.scene.Dispatcher().Pending(), 2u) << "two go-back routines posted";
}

TEST(PrivacyScreen, OpenedFromHelpItLeadsBackToHelp) {
    AppFlowScene app;
    app.Start();
    app.menu.view->instructionsButton->onClick.Invoke();
    ASSERT_TRUE(app.help.On());
    // Left partly scrolled, so the position of 1 below can only come from opening the page.
    app.policy.view->descriptionScrollRect->SetVerticalNormalizedPosition(0.2f);
    app.help.view->policyBtn->onClick.Invoke();
    EXPECT_TRUE(app.policy.On());
    EXPECT_FALSE(app.help.On());
    EXPECT_FLOAT_EQ(app.policy.view->descriptionScrollRect->VerticalNormalizedPosition(), 1);
    // One click from the menu's button and one from the help page's.
    EXPECT_EQ(app.world.Clicks(), 2u);

    app.policy.view->closeButton->onClick.Invoke();
    app.world.RunFrames(10);
    EXPECT_TRUE(app.help.On());
    // Going back follows the page that opened the policy, not a fixed way to the menu.
    EXPECT_FALSE(app.menu.On());
    EXPECT_EQ(UIPageController::ActiveNow(), app.help.page);
}

TEST(PrivacyScreen, TheAcceptButtonHasOneListenerWhileOnAndNoneWhileOff) {
    AppFlowScene app;
    app.Start();
    auto& accept = *app.policy.view->acceptButton;
    EXPECT_EQ(accept.onClick.RuntimeListenerCount(), 0u);
    for (int i = 0; i < 3; ++i) {
        app.world.windows->ShowPolicyScreen();
        EXPECT_EQ(accept.onClick.RuntimeListenerCount(), 1u);
        // Called directly, it leaves at once, without the posted routine and its wait.
        app.policy.controller->GoBack();
        EXPECT_EQ(accept.onClick.RuntimeListenerCount(), 0u);
    }
}

TEST(PrivacyScreen, UpdateLayoutScrollsThePolicyToTheTop) {
    AppFlowScene app;
    app.Start();
    auto& scroll = *app.policy.view->descriptionScrollRect;
    scroll.SetVerticalNormalizedPosition(0);
    app.policy.view->UpdateLayout();
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
}

}  // namespace
