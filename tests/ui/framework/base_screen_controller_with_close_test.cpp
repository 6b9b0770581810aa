/*
 * Follows a press of the close button from the click sound to the return to the previous page. The
 * ad manager calls back at once because it is never initialized, and the controller then posts its
 * go-back routine to the scene's dispatcher, so the page changes some frames later and not inside
 * the callback. The remaining tests cover repeated enabling, overridden close steps and screens
 * that have no close button or close view.
 */
#include "ui/framework/base_screen_controller_with_close.h"

#include <gtest/gtest.h>

#include "platform/engine/widgets/selectable.h"
#include "ui/framework/base_screen_view_with_close.h"
#include "ui/framework/framework_scene.h"

namespace {

using frameworktest::FrameworkScene;
using CloseScreen = frameworktest::ScreenOf<BaseScreenViewWithClose, BaseScreenControllerWithClose>;

// The world is declared first because the other members are created through it. The button is
// handed to the view in the constructor, before a test starts the world and the controller looks
// for it.
struct CloseButtonScreen : ::testing::Test {
    FrameworkScene world;
    frameworktest::Screen main = world.AddScreen("Main", false);
    CloseScreen screen = world.AddScreen<BaseScreenViewWithClose, BaseScreenControllerWithClose>("Screen");
    engine::Button* close = &screen.object->AddChild("Close").AddComponent<engine::Button>();

    CloseButtonScreen() { screen.view->closeButton = close; }
};

TEST_F(CloseButtonScreen, SwitchedOffAndOnTheCloseButtonHasExactlyOneListener) {
    world.Start();
    EXPECT_EQ(screen.controller->currentView, screen.view);
    EXPECT_EQ(close->onClick.RuntimeListenerCount(), 0u) << "the page switched itself off";
    screen.controller->ShowScreen(false);
    // Each round must remove the listener before adding it again; if removal failed, three rounds
    // would leave four bindings instead of one.
    for (int i = 0; i < 3; ++i) {
        screen.object->SetActive(false);
        screen.object->SetActive(true);
    }
    EXPECT_EQ(close->onClick.RuntimeListenerCount(), 1u);
    EXPECT_EQ(close->onClick.DuplicateBindings(), 0u);
}

TEST_F(CloseButtonScreen, CloseWithNoAdDueClicksAtOnceAndGoesBackATenthAfterTheDispatcherRuns) {
    world.Start();
    screen.controller->ShowScreen(false);
    close->onClick.Invoke();
    EXPECT_EQ(world.Clicks(), 1u);
    EXPECT_TRUE(screen.On()) << "never inside the ad manager's callback";
    EXPECT_EQ(world.scene.Dispatcher().Pending(), 1u);

    world.RunFrames(1);  // the dispatcher starts GoBackJob
    EXPECT_EQ(world.scene.Dispatcher().Pending(), 0u);
    // With the frame that starts the routine this makes five frames, at most 0.083 s, so the 0.1 s
    // wait is still running. Three more bring it to eight, past the wait even if that first frame
    // does not count towards it.
    world.RunFrames(4);
    EXPECT_TRUE(screen.On());
    world.RunFrames(3);
    EXPECT_FALSE(screen.On());
    EXPECT_TRUE(main.On());
    EXPECT_EQ(UIPageController::ActiveNow(), main.page);
    EXPECT_EQ(world.Clicks(), 1u);
}

// OnCloseEvent and GoBackJob are virtual: the close button reaches a screen's own versions.
struct CountingClose : BaseScreenControllerWithClose {
    int closes = 0;
    int jobs = 0;
    void OnCloseEvent() override {
        ++closes;
        BaseScreenControllerWithClose::OnCloseEvent();
    }
    // Finishes without waiting or changing the page, so the test sees just whether this version
    // was the one posted. A routine's body, and so the counter, runs when it is resumed and not
    // when it is created.
    engine::Routine GoBackJob() override {
        ++jobs;
        co_return;
    }
};

TEST(CloseButtonOverrides, TheButtonCallsTheScreensOwnCloseAndPostsItsOwnGoBackJob) {
    FrameworkScene world;
    // Passing false keeps the page on after start, so the button is wired without showing the
    // screen first.
    auto screen = world.AddScreen<BaseScreenViewWithClose, CountingClose>("Screen", false);
    auto& close = screen.object->AddChild("Close").AddComponent<engine::Button>();
    screen.view->closeButton = &close;
    world.Start();
    close.onClick.Invoke();
    EXPECT_EQ(screen.controller->closes, 1);
    EXPECT_EQ(world.scene.Dispatcher().Pending(), 1u);
    EXPECT_EQ(screen.controller->jobs, 0) << "the posted routine starts when the dispatcher drains";
    world.RunFrames(1);
    EXPECT_EQ(world.scene.Dispatcher().Pending(), 0u);
    EXPECT_EQ(screen.controller->jobs, 1);
}

TEST(CloseButtonOptional, WithoutACloseButtonOrACloseViewOnlyTheScreensListenersAreWired) {
    FrameworkScene world;
    auto noButton =
        world.AddScreen<BaseScreenViewWithClose, BaseScreenControllerWithClose>("NoButton", false);
    auto plainView = world.AddScreen<BaseScreenView, BaseScreenControllerWithClose>("PlainView", false);
    world.Start();
    EXPECT_EQ(noButton.controller->currentView, noButton.view);
    // The view here is not of the close type, so the controller keeps null for it and must cope
    // with that whenever it is switched.
    EXPECT_EQ(plainView.controller->currentView, nullptr);
    // Switching off and on takes both controllers through removing and adding listeners with no
    // button to act on. An error log line would reveal a failure there.
    noButton.object->SetActive(false);
    plainView.object->SetActive(false);
    noButton.object->SetActive(true);
    plainView.object->SetActive(true);
    EXPECT_TRUE(world.LogLines(engine::LogLevel::Error).empty());
}

}  // namespace
