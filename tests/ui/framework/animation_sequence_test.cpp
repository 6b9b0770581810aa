/*
 * Checks the timing, order and callbacks of a view's animation sequence. The fixture puts three
 * alpha elements on one screen; a test may swap the list, then starts the world and the sequence
 * and advances a chosen number of frames. Because the frame step is fixed, values and callbacks
 * can be expected at exact frames.
 */
#include "ui/framework/animation_sequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/framework/framework_scene.h"

namespace {

using frameworktest::FrameworkScene;

// Frames of 0.05 seconds, so that 0.5 and 1.0 seconds fall on frames 10 and 20 (0.3f, a little above
// 0.3, on frame 7).
struct ScreenSequence : ::testing::Test {
    // The initialisers below use `world` and `screen`, so these two must stay declared first.
    FrameworkScene world{0.05};
    frameworktest::Screen screen = world.AddScreen("Screen", false);
    AnimationAlphaElement* first =
        &world.AddAlphaElement(*screen.object, "First", AnimationMode::Append, 0.5f);
    AnimationAlphaElement* joined =
        &world.AddAlphaElement(*screen.object, "Joined", AnimationMode::Join, 0.3f);
    AnimationAlphaElement* last = &world.AddAlphaElement(*screen.object, "Last", AnimationMode::Append, 0.5f);

    ScreenSequence() { screen.view->animationElements = {first, joined, last}; }
};

// `first` and `joined` start at 0; `last` waits for the longer of them, 0.5 seconds, and ends at
// 1.0, which is frame 20.
TEST_F(ScreenSequence, AppendJoinAppendRunsTheFirstTwoTogetherAndEndsAtOneSecond) {
    world.Start();
    int finishedAtFrame = 0;
    std::vector<bool> blockedAtFinish;
    int frame = 0;
    // The callback notes the frame it runs in and the button state at that moment; both are
    // checked after the run.
    screen.view->StartSequence(false, [&] {
        finishedAtFrame = frame;
        blockedAtFinish.push_back(screen.view->IsButtonsBlocked());
    });
    EXPECT_EQ(first->target->Alpha(), 0.0f);
    EXPECT_EQ(joined->target->Alpha(), 0.0f);
    EXPECT_EQ(last->target->Alpha(), 0.0f) << "every element jumps to its start when the sequence is built";

    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the frame runs, so a callback during the twentieth frame records 20.
            ++frame;
            world.scene.RunFrame();
        }
    };
    run(1);
    EXPECT_GT(first->target->Alpha(), 0.0f);
    EXPECT_GT(joined->target->Alpha(), 0.0f) << "a joined element starts with the one before it";
    EXPECT_EQ(last->target->Alpha(), 0.0f);
    run(6);  // 0.35 s: past the joined element's 0.3f
    EXPECT_EQ(joined->target->Alpha(), 1.0f);
    EXPECT_LT(first->target->Alpha(), 1.0f);
    run(2);  // 0.45 s
    EXPECT_EQ(last->target->Alpha(), 0.0f) << "the last element waits for everything before it";
    run(1);  // 0.5 s
    EXPECT_EQ(first->target->Alpha(), 1.0f);
    run(1);
    EXPECT_GT(last->target->Alpha(), 0.0f);
    // This makes 19 frames in all, one short of the end, so `finishedAtFrame` must still hold its
    // initial 0.
    run(8);
    EXPECT_EQ(finishedAtFrame, 0);
    run(1);  // 1.0 s
    EXPECT_EQ(finishedAtFrame, 20);
    EXPECT_EQ(blockedAtFinish, (std::vector<bool>{false})) << "the buttons are released before the callback";
    // Frames beyond the end show that the callback isn't repeated.
    run(5);
    EXPECT_EQ(blockedAtFinish.size(), 1u);
}

TEST_F(ScreenSequence, ReverseRunsTheSameOrderFromEndValuesBackToStartValues) {
    world.Start();
    screen.view->StartSequence(true, nullptr);
    for (auto* element : {first, joined, last}) EXPECT_EQ(element->target->Alpha(), 1.0f);
    // After 7 frames the joined element has finished while `last` hasn't moved: reversing swaps
    // the values, not the playing order. The 13 frames that follow complete the 20.
    world.RunFrames(7);
    EXPECT_EQ(joined->target->Alpha(), 0.0f);
    EXPECT_EQ(last->target->Alpha(), 1.0f);
    world.RunFrames(13);
    for (auto* element : {first, joined, last}) EXPECT_EQ(element->target->Alpha(), 0.0f);
}

TEST_F(ScreenSequence, PositionAndAlphaElementsMixInOneSequence) {
    auto& move =
        world.AddPositionElement(*screen.object, "Move", AnimationMode::Join, 0.5f, {0, -50, 0}, {0, 0, 0});
    // Replaces the fixture's list, so `joined` and `last` take no part. Both remaining elements
    // last 0.5 seconds and start together, hence 10 frames.
    screen.view->animationElements = {first, &move};
    world.Start();
    screen.view->StartSequence(false, nullptr);
    EXPECT_EQ(move.target->LocalPosition(), (engine::Vec3{0, -50, 0}));
    world.RunFrames(10);
    EXPECT_EQ(move.target->LocalPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(first->target->Alpha(), 1.0f);
}

TEST_F(ScreenSequence, WithoutElementsOnlyTheCallbacksRunOnTheNextFrame) {
    screen.view->animationElements.clear();
    world.Start();
    screen.controller->ShowScreen(true);
    int calls = 0;
    screen.view->StartSequence(true, [&] { ++calls; });
    EXPECT_EQ(calls, 0) << "never inside the call";
    // Even an empty sequence blocks the buttons until it ends in the next frame.
    EXPECT_TRUE(screen.view->IsButtonsBlocked());
    world.RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(screen.view->IsButtonsBlocked());
}

TEST_F(ScreenSequence, ElementsThatCannotBeAnimatedAreLoggedAndLeftOut) {
    // Its object is off, so it was never created and still reads as a position element.
    auto& hidden = world.AddAlphaElement(*screen.object, "Hidden", AnimationMode::Append, 0.5f, 0.5f, 0.5f);
    hidden.Object().SetActive(false);
    auto& untargeted = world.AddAlphaElement(*screen.object, "Untargeted", AnimationMode::Append, 0.5f);
    untargeted.target = nullptr;
    auto& unknownMode =
        world.AddAlphaElement(*screen.object, "UnknownMode", static_cast<AnimationMode>(7), 0.5f);
    // Neither 0 nor 1, so a start or end value written by mistake would show.
    unknownMode.target->SetAlpha(0.75f);
    // `joined` is the only entry that can play; with no playable element before it, it starts at 0
    // and ends in frame 7.
    screen.view->animationElements = {&hidden, &untargeted, &unknownMode, nullptr, joined};
    world.Start();
    int calls = 0;
    screen.view->StartSequence(false, [&] { ++calls; });
    world.RunFrames(6);
    EXPECT_EQ(calls, 0);
    world.RunFrames(1);  // 0.3f lies a little above 0.3, beyond the sixth frame
    EXPECT_EQ(calls, 1) << "the sequence holds only the joined 0.3 second element";
    EXPECT_EQ(joined->target->Alpha(), 1.0f);
    EXPECT_EQ(unknownMode.target->Alpha(), 0.75f) << "an unknown mode adds nothing and sets nothing";
    // Four entries are left out but three errors are expected, so one of them is dropped without
    // an error line.
    EXPECT_EQ(world.LogLines(engine::LogLevel::Error).size(), 3u);
}

TEST_F(ScreenSequence, ADestroyedViewsSequenceEndsWithoutCallingBack) {
    world.Start();
    int calls = 0;
    screen.view->StartSequence(false, [&] { ++calls; });
    world.scene.Destroy(*screen.object);
    // More than the 20 frames the sequence needs, so a callback that outlived the view would have
    // run by now.
    world.RunFrames(25);
    EXPECT_EQ(calls, 0);
}

}  // namespace
