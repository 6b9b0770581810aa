#include "ui/screens/app_description/app_description_screen_controller.h"

#include <gtest/gtest.h>

#include "platform/ads/sandbox_ad_network.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

struct DescriptionPage : ::testing::Test {
    AppFlowScene app;
    engine::GameObject& Content(int id) { return app.descriptions[id].view->contentScroll->Object(); }

    void OpenDescription(int id) {
        app.world.windows->ShowModSelectionScreen();
        app.world.scene.Rand().QueueDraws({0.9f});  // the window manager's draw: no ad
        app.world.windows->ShowAppDescriptionScreen(id);
        ASSERT_TRUE(app.descriptions[id].On());
    }
};

// The page switches itself off on its first frame before its controller has had its own, so the
// controller's first frame comes only with the first visit; that visit's enabling precedes it.
TEST_F(DescriptionPage, EachEnablingAfterTheControllersFirstFrameHidesTheTextForATenthOfASecond) {
    app.Start();
    EXPECT_TRUE(Content(0).ActiveSelf()) << "the enabling at scene load starts nothing";
    OpenDescription(0);
    EXPECT_FALSE(app.descriptions[0].controller->IsStartPassed());
    EXPECT_TRUE(Content(0).ActiveSelf()) << "an enabling before the controller's first frame starts nothing";
    app.world.RunFrames(1);
    ASSERT_TRUE(app.descriptions[0].controller->IsStartPassed());
    app.descriptions[0].controller->GoBack();
    for (int visit = 1; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        OpenDescription(0);
        EXPECT_FALSE(Content(0).ActiveSelf());
        app.world.RunFrames(6);
        EXPECT_FALSE(Content(0).ActiveSelf());
        app.world.RunFrames(1);
        EXPECT_TRUE(Content(0).ActiveSelf());
        app.descriptions[0].controller->GoBack();
    }
}

TEST_F(DescriptionPage, InstallOpensTheWatchAdPopUpOverThePage) {
    app.Start();
    OpenDescription(1);
    const auto record = app.Record();
    app.descriptions[1].view->installButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 1u);
    EXPECT_TRUE(app.watchAd.On());
    EXPECT_TRUE(app.descriptions[1].On());
    EXPECT_EQ(app.Record(), record) << "shown directly, not recorded";

    app.watchAd.view->noButton->onClick.Invoke();
    EXPECT_FALSE(app.watchAd.On());
    EXPECT_FALSE(app.install.On());
    EXPECT_TRUE(app.descriptions[1].On());
}

// The page opens the install page of its view's mod id, whatever its place in the window manager.
TEST_F(DescriptionPage, TheYesButtonOpensTheInstallPageForTheViewsModId) {
    app.descriptions[1].view->modId = 0;
    app.Start();
    OpenDescription(1);
    app.install.controller->modId = 7;
    app.descriptions[1].view->installButton->onClick.Invoke();
    app.watchAd.view->yesButton->onClick.Invoke();  // no ad network: the success callback comes at once
    EXPECT_TRUE(app.install.On());
    EXPECT_FALSE(app.descriptions[1].On());
    EXPECT_EQ(app.install.controller->modId, 0);
    EXPECT_EQ(app.install.page->hide, app.descriptions[1].page);
}

TEST_F(DescriptionPage, CloseReturnsToTheListATenthAfterThePostedRoutineAndShowsTheBanner) {
    auto& sandbox = app.StartWithAds();
    OpenDescription(0);
    app.world.ads->HideBanner();
    app.world.RunFrames(1);
    ASSERT_FALSE(sandbox.BannerVisible());
    app.descriptions[0].view->closeButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 1u);
    ASSERT_EQ(sandbox.Shows(AdFormat::Interstitial), 1);
    ASSERT_TRUE(sandbox.CloseShowing());
    app.world.RunFrames(1);  // the close reaches the main thread and the routine is posted
    app.world.RunFrames(1);  // the dispatcher starts it
    EXPECT_TRUE(app.descriptions[0].On());
    app.world.RunFrames(6);
    EXPECT_FALSE(app.descriptions[0].On());
    EXPECT_TRUE(app.modList.On());
    app.world.RunFrames(1);
    EXPECT_TRUE(sandbox.BannerVisible());
}

// The page's listeners are taken off in bulk as it switches off (its first frame at start, and
// every later leaving): its buttons do nothing then, a listener someone else put on its close
// button goes with them, and each visit wires each button exactly once.
TEST_F(DescriptionPage, ItsButtonsAreWiredOnlyWhileThePageIsOn) {
    auto& view = *app.descriptions[1].view;
    int foreign = 0;
    view.closeButton->onClick.AddListener([&] { ++foreign; });
    app.Start();
    ASSERT_FALSE(app.descriptions[1].On());
    view.installButton->onClick.Invoke();
    view.closeButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 0u);
    EXPECT_EQ(foreign, 0) << "the switch-off removed every run-time listener of the close button";
    EXPECT_FALSE(app.watchAd.On());

    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        OpenDescription(1);
        EXPECT_EQ(view.installButton->onClick.RuntimeListenerCount(), 1u);
        EXPECT_EQ(view.closeButton->onClick.RuntimeListenerCount(), 1u);
        app.descriptions[1].page->Hide();
        EXPECT_EQ(view.installButton->onClick.RuntimeListenerCount(), 0u);
        EXPECT_EQ(view.closeButton->onClick.RuntimeListenerCount(), 0u);
    }
    view.installButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 0u);
}

}  // namespace
