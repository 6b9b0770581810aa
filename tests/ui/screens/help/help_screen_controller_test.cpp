/*
 * Taps the help screen's buttons in the full app scene and follows the effects through the ad
 * manager, the window manager and the page record. Closing asks for an interstitial first and goes
 * back once it has closed; the policy button replaces help at once. Listeners are attached while
 * the page is on and removed when it goes off, so a test has to show help before it taps.
 */
#include "ui/screens/help/help_screen_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ads/sandbox_ad_network.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

// One tap: one click, one interstitial request, one return; the record shows a single return.
TEST(HelpScreen, CloseMakesOneRequestAndOneReturnToThePreviousPage) {
    AppFlowScene app;
    auto& sandbox = app.StartWithAds();
    app.menu.view->instructionsButton->onClick.Invoke();
    ASSERT_TRUE(app.help.On());
    app.help.view->closeButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 2u);
    EXPECT_EQ(AppFlowScene::AdRequests(), 1);
    EXPECT_EQ(sandbox.Shows(AdFormat::Interstitial), 1);
    ASSERT_TRUE(sandbox.CloseShowing());
    // Far longer than the return needs, so a second return or ad request started by the same tap
    // would show up in the checks.
    app.world.RunFrames(60);
    EXPECT_FALSE(app.help.On());
    EXPECT_TRUE(app.menu.On());
    EXPECT_EQ(app.Record(), (std::vector<UIPage*>{app.menu.page, app.help.page, app.menu.page}));
    EXPECT_EQ(AppFlowScene::AdRequests(), 1);
    EXPECT_EQ(app.world.Clicks(), 2u);
}

TEST(HelpScreen, ThePolicyButtonClicksAndOpensThePolicyInPlaceOfHelp) {
    AppFlowScene app;
    app.Start();
    app.world.windows->ShowHelpScreen();
    bool called = false;
    // A leftover callback, which opening the policy must drop without running.
    app.world.windows->onPolicyScreenClose = [&] { called = true; };
    app.help.view->policyBtn->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 1u);
    EXPECT_TRUE(app.policy.On());
    EXPECT_FALSE(app.help.On());
    EXPECT_EQ(app.policy.page->hide, app.help.page);
    EXPECT_FALSE(app.world.windows->onPolicyScreenClose) << "opened with no callback";
    EXPECT_FALSE(called);
}

TEST(HelpScreen, ThePolicyButtonIsLiveOnlyWhileHelpIsOn) {
    AppFlowScene app;
    app.Start();
    auto& policyBtn = *app.help.view->policyBtn;
    EXPECT_EQ(policyBtn.onClick.RuntimeListenerCount(), 0u);
    app.world.windows->ShowHelpScreen();
    // One off and on cycle: attaching again without detaching would leave two listeners.
    app.help.object->SetActive(false);
    app.help.object->SetActive(true);
    EXPECT_EQ(policyBtn.onClick.RuntimeListenerCount(), 1u);
    EXPECT_EQ(app.help.view->closeButton->onClick.RuntimeListenerCount(), 1u);
    app.help.controller->GoBack();
    EXPECT_EQ(policyBtn.onClick.RuntimeListenerCount(), 0u);
}

}  // namespace
