/*
 * Drives the install page, mostly inside a whole app scene, and checks what its buttons and
 * version text do and when. The window manager shows and hides the pages, button events are raised
 * by hand, and the number of frames run between checks decides how far posted work has come. Two
 * results arrive late: the text at the end of the frame, and the way back through the dispatcher
 * plus a short wait.
 */
#include "ui/screens/install/install_screen_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ads/sandbox_ad_network.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

TEST(InstallPage, InitFillsTheVersionsTextAtTheEndOfItsFrame) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {{0, "Versions 1.19 and up"}, {1, "Versions 1.20 and up"}, {9, "Versions 1.21 and up"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        AppFlowScene app;
        app.Start();
        auto& versions = *app.install.view->versionsText;
        // A known text marks the label, so reading it back inside the frame shows that Init has
        // not written yet.
        versions.SetText("before");
        std::string seenInFrame;
        screentest::InFrame(app.world, [&] {
            app.install.controller->Init(c.id);
            seenInFrame = versions.Text();
        });
        EXPECT_EQ(seenInFrame, "before") << "not at once";
        EXPECT_EQ(app.install.controller->modId, c.id);
        EXPECT_EQ(versions.Text(), c.text);
    }
}

TEST(InstallPage, ModIdIsZeroUntilTheFirstInit) {
    InstallScreenController controller;
    EXPECT_EQ(controller.modId, 0);
}

TEST(InstallPage, BackReturnsToTheDescriptionPageATenthAfterThePostedRoutineStarts) {
    AppFlowScene app;
    app.Start();
    // Fixes the draw made on the way to the description page, so the test does not depend on
    // chance.
    app.world.scene.Rand().QueueDraws({0.9f});
    app.world.windows->ShowAppDescriptionScreen(1);
    app.world.windows->ShowInstallModScreen(1);
    ASSERT_TRUE(app.install.On());
    app.install.view->backButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 1u);
    EXPECT_EQ(app.world.scene.Dispatcher().Pending(), 1u) << "posted even though no ad was shown";
    app.world.RunFrames(1);  // the dispatcher starts GoBackJob
    // Five frames at 60 a second are about 0.083 s, short of the tenth; the next two pass it.
    app.world.RunFrames(5);
    EXPECT_TRUE(app.install.On());
    app.world.RunFrames(2);
    EXPECT_FALSE(app.install.On());
    EXPECT_TRUE(app.descriptions[1].On());
    EXPECT_EQ(UIPageController::ActiveNow(), app.descriptions[1].page);
}

TEST(InstallPage, RateUsOnEitherPageClicksAndStartsAReviewFlow) {
    AppFlowScene app;
    app.Start();
    app.world.windows->ShowInstallModScreen(0);
    app.install.view->rateUsButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 1u);
    EXPECT_EQ(app.review.Requests(), 1);
    app.world.windows->ShowInstallModResultScreen();
    app.result.view->rateUsButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 2u);
    EXPECT_EQ(app.review.Requests(), 2);
    // The requests are counted inside the tap, while the result lines are looked for only after
    // these frames.
    app.world.RunFrames(60);
    EXPECT_EQ(screentest::LogCountStartingWith("Review flow result -> "), 2);
}

TEST(InstallPage, ButtonsAreWiredOnlyWhileThePageIsOn) {
    AppFlowScene app;
    app.Start();
    auto& v = *app.install.view;
    const engine::Button* buttons[] = {v.rateUsButton, v.backButton, v.installModButton,
                                       v.installModManuallyButton};
    for (auto* button : buttons) EXPECT_EQ(button->onClick.RuntimeListenerCount(), 0u);
    // The second round catches handlers that pile up: one left over from the first showing would
    // make the count 2.
    for (int i = 0; i < 2; ++i) {
        app.world.windows->ShowInstallModScreen(0);
        for (auto* button : buttons) EXPECT_EQ(button->onClick.RuntimeListenerCount(), 1u);
        app.world.windows->HideInstallModScreen();
        for (auto* button : buttons) EXPECT_EQ(button->onClick.RuntimeListenerCount(), 0u);
    }
}

}  // namespace
