/*
 * Checks what a handle answers when there is nothing left to control: it was never filled, its
 * tween has ended, or its runner is destroyed. It must then report inactive, and killing it must
 * not run user code. Callbacks are counted, so a late or repeated call shows up as a wrong total.
 */
#include "platform/tween/tween_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/engine/log.h"
#include "platform/tween/tween_runner.h"
#include "tests/platform/tween/tween_test_support.h"

using engine::Log;
using engine::LogLevel;
using engine::tween::TweenHandle;
using engine::tween::TweenRunner;
using tween_test::kFrame;

TEST(TweenHandle, EmptyHandleIsInactiveAndKillDoesNothing) {
    TweenHandle handle;
    EXPECT_FALSE(handle.IsActive());
    handle.Kill();
    handle.Kill(true);
}

TEST(TweenHandle, HandleOfAnEndedTweenIsInactiveAndKillDoesNotCallBackAgain) {
    TweenRunner runner;
    float value = 0;
    int completed = 0;
    TweenHandle handle = runner.Play(
        engine::tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.1f).OnComplete([&] {
            ++completed;
        }));
    // Ten frames add up to about 0.167 s, past the 0.1 s duration, so the tween has completed once
    // before the kill.
    for (int i = 0; i < 10; ++i) runner.Advance(kFrame);
    EXPECT_FALSE(handle.IsActive());
    handle.Kill(true);
    EXPECT_EQ(completed, 1);
}

TEST(TweenHandle, HandleOutlivesItsRunnerSafely) {
    float value = 0;
    int callbacks = 0;
    TweenHandle tweenHandle, sequenceHandle;
    // The optional lets a sequence created from the runner outlive the block that destroys the
    // runner.
    std::optional<engine::tween::Sequence> unplayed;
    {
        TweenRunner runner;
        tweenHandle = runner.Play(
            engine::tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).OnComplete([&] {
                ++callbacks;
            }));
        auto sequence = runner.CreateSequence();
        sequence.AppendCallback([&] { ++callbacks; });
        sequenceHandle = sequence.Play();
        unplayed.emplace(runner.CreateSequence());
        unplayed->AppendCallback([&] { ++callbacks; });
        // A step of zero time still runs the callback due at 0 s, while the 1 s tween stays
        // active.
        runner.Advance(0.0f);
        EXPECT_TRUE(tweenHandle.IsActive());
    }
    EXPECT_FALSE(tweenHandle.IsActive());
    EXPECT_FALSE(sequenceHandle.IsActive());
    tweenHandle.Kill(true);
    sequenceHandle.Kill(true);

    Log::Clear();
    TweenHandle late = unplayed->Play();
    EXPECT_FALSE(late.IsActive());
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(callbacks, 1);  // only the played sequence's callback, on the runner's one Advance
}
