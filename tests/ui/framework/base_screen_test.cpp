/*
 * Exercises a screen that plays a click on close and animates its own hiding, but never switches
 * its object off. Hiding blocks the buttons first; with an animation, the end of the sequence
 * releases them and then runs the callback, and without one the callback runs at once and the
 * block remains.
 */
#include "ui/framework/base_screen.h"

#include <gtest/gtest.h>

#include "platform/engine/widgets/selectable.h"
#include "ui/framework/framework_scene.h"

namespace {

using frameworktest::FrameworkScene;

struct BaseScreenTest : ::testing::Test {
    FrameworkScene world;
    engine::GameObject* object = &world.canvas->AddChild("Old");
    BaseScreen* screen = &object->AddComponent<BaseScreen>();
    // The button sits beside the screen's object and not under it, so it survives when that object
    // is destroyed and can still be pressed.
    engine::Button* close = &world.canvas->AddChild("Close").AddComponent<engine::Button>();
};

TEST_F(BaseScreenTest, CloseButtonOnlyPlaysTheClick) {
    screen->closeButton = close;
    world.Start();
    EXPECT_EQ(close->onClick.RuntimeListenerCount(), 1u);
    close->onClick.Invoke();
    EXPECT_EQ(world.Clicks(), 1u);
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_FALSE(screen->IsButtonsBlocked());
}

TEST_F(BaseScreenTest, DestroyingTheScreenRemovesTheCloseButtonListeners) {
    screen->closeButton = close;
    // The persistent listener stands beside the screen's own and must not lift the runtime count
    // above zero once the screen is gone.
    close->onClick.AddPersistentListener([] {});
    world.Start();
    world.scene.Destroy(*object);
    EXPECT_EQ(close->onClick.RuntimeListenerCount(), 0u);
    close->onClick.Invoke();
    EXPECT_EQ(world.Clicks(), 0u);
}

TEST_F(BaseScreenTest, WithoutAnimationHideOnlyBlocksButtonsAndCallsBackAtOnce) {
    world.Start();
    EXPECT_FALSE(screen->IsButtonsBlocked());
    screen->Hide(nullptr);
    EXPECT_TRUE(screen->IsButtonsBlocked());
    int calls = 0;
    // The buttons are already blocked by the first hide; a second one is not ignored and still
    // calls back.
    screen->Hide([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    screen->Show();
    EXPECT_TRUE(object->ActiveInHierarchy()) << "a BaseScreen never switches its object";
    world.RunFrames(10);
    EXPECT_TRUE(screen->IsButtonsBlocked()) << "only the end of a sequence clears it";
    EXPECT_EQ(world.scene.Tweens().ActiveCount(), 0u);
}

TEST_F(BaseScreenTest, AnimatedHidePlaysTheSequenceThenReleasesButtonsThenCallsBack) {
    auto& fade = world.AddAlphaElement(*object, "Fade", AnimationMode::Append, 0.25f);
    screen->withAnimation = true;
    screen->animationElements = {&fade};
    world.Start();
    bool blockedAtCall = true;
    int calls = 0;
    screen->Hide([&] {
        ++calls;
        blockedAtCall = screen->IsButtonsBlocked();
    });
    EXPECT_EQ(fade.target->Alpha(), 1.0f);
    // 16 frames are about 0.267 s, just past the 0.25 s fade, which runs in reverse from 1 to 0.
    world.RunFrames(16);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(blockedAtCall);
    EXPECT_EQ(fade.target->Alpha(), 0.0f);
    EXPECT_TRUE(object->ActiveInHierarchy());
}

}  // namespace
