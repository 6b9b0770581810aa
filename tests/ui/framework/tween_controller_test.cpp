/*
 * Checks how an element's model becomes a tween: a start and end pair is chosen by direction, the
 * target is set to the first value, and the second becomes the tween's goal. The pair and default
 * tests need no scene, while the others start one so that the tween controller is injected and
 * frames can advance the sequence.
 */
#include "ui/framework/tween_controller.h"

#include <gtest/gtest.h>

#include <optional>

#include "ui/framework/framework_scene.h"

namespace {

using frameworktest::FrameworkScene;

TEST(TweenController, ValuesPairRunsFromStartToEndAndBackInReverse) {
    BaseAnimationElementModel<float> alpha{AnimationMode::Append, 0.5f, 0.25f, 1.0f};
    // Forward gives (0.25, 1.0) and reverse swaps it to (1.0, 0.25); the mode and duration play no
    // part. Exact comparison works because these fractions are exactly representable as floats.
    EXPECT_EQ(TweenController::GetValuesPair(alpha, false), std::make_pair(0.25f, 1.0f));
    EXPECT_EQ(TweenController::GetValuesPair(alpha, true), std::make_pair(1.0f, 0.25f));
    BaseAnimationElementModel<engine::Vec3> position{AnimationMode::Join, 0.5f, {1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(TweenController::GetValuesPair(position, true).first, (engine::Vec3{4, 5, 6}));
}

TEST(TweenController, ModelDefaultsAreAppendHalfASecondAndZeroes) {
    BaseAnimationElementModel<engine::Vec3> model;
    EXPECT_EQ(model.animationMode, AnimationMode::Append);
    EXPECT_EQ(model.duration, 0.5f);
    EXPECT_EQ(model.startValue, (engine::Vec3{}));
    EXPECT_EQ(model.endValue, (engine::Vec3{}));
}

TEST(TweenController, PreparingSetsTheTargetToTheFirstValueAndReturnsTheSecond) {
    FrameworkScene world;
    auto& move =
        world.AddPositionElement(*world.canvas, "Move", AnimationMode::Append, 0.5f, {0, -100, 0}, {0, 0, 0});
    auto& fade = world.AddAlphaElement(*world.canvas, "Fade", AnimationMode::Append, 0.5f, 0.2f, 0.9f);
    // The image gets an alpha of 0.5, which is neither end of the fade, so the check below proves
    // that preparing overwrote it.
    fade.target->SetColor({0.1f, 0.2f, 0.3f, 0.5f});
    world.Start();

    EXPECT_EQ(world.tweens->PrepareTargetObjectPosition(move, false), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(move.target->LocalPosition(), (engine::Vec3{0, -100, 0}));
    // Reverse swaps the pair (0.2, 0.9): the image jumps to 0.9 at once and 0.2 comes back as the
    // value to animate towards.
    EXPECT_EQ(world.tweens->PrepareTargetObjectAlpha(fade, true), 0.2f);
    EXPECT_EQ(fade.target->GetColor(), (engine::Color{0.1f, 0.2f, 0.3f, 0.9f})) << "red, green and blue stay";
}

TEST(TweenController, AppendingToNoSequenceMakesOneAndTheTweenReachesItsValue) {
    FrameworkScene world;
    auto& move =
        world.AddPositionElement(*world.canvas, "Move", AnimationMode::Append, 0.5f, {0, 0, 0}, {10, 20, 0});
    world.Start();
    // Starts empty on purpose: the first append creates the sequence in place, so callers can pass
    // the same optional for each element in turn.
    std::optional<engine::tween::Sequence> sequence;
    world.tweens->AppendPositionTween(sequence, move, false);
    ASSERT_TRUE(sequence.has_value());
    sequence->Play();
    // 15 frames are 0.25 s, half of the tween, where x must lie strictly between 0 and 10. The
    // later 16 bring the total to about 0.517 s, past the end, so the position is exactly the
    // goal.
    world.RunFrames(15);
    EXPECT_GT(move.target->LocalPosition().x, 0.0f);
    EXPECT_LT(move.target->LocalPosition().x, 10.0f) << "moved smoothly, not snapped";
    world.RunFrames(16);
    EXPECT_EQ(move.target->LocalPosition(), (engine::Vec3{10, 20, 0}));
}

TEST(TweenController, AnElementWithoutATargetIsRefused) {
    FrameworkScene world;
    // The target is left null. The append must throw before it touches it.
    auto& element = world.canvas->AddChild("Empty").AddComponent<AnimationAlphaElement>();
    world.Start();
    std::optional<engine::tween::Sequence> sequence;
    EXPECT_THROW(world.tweens->AppendAlphaTween(sequence, element, false), std::invalid_argument);
}

}  // namespace
