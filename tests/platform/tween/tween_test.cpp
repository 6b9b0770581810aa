/*
 * Checks the values a tween writes on its way and at its end: easing, loops, rotation paths,
 * fades, moves, kills and the arguments the builders refuse. Tweens read and write local variables
 * or recording helpers through getter and setter lambdas, and a runner advanced by hand decides
 * when that happens. Many steps are binary fractions of a second, so positions can be worked out
 * exactly; the frame clock is used where rounding or frame counts matter.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/engine/math.h"
#include "platform/tween/tween_runner.h"
#include "tests/platform/tween/tween_test_support.h"

using engine::Color;
using engine::Vec3;
using engine::tween::Ease;
using engine::tween::RotateMode;
using engine::tween::TweenHandle;
using engine::tween::TweenRunner;
using tween_test::FrameClock;
using tween_test::kFrame;
using tween_test::Property;

namespace {

struct Tween : ::testing::Test {
    TweenRunner runner;
    FrameClock clock{runner};
    Property property{clock};
    int completed = 0;

    // Adds the counter as completion callback. A test that checks completed has to play through
    // this method, as runner.Play leaves the counter alone.
    TweenHandle Play(engine::tween::Tween tween) {
        return runner.Play(std::move(tween).OnComplete([this] { ++completed; }));
    }
};

// Holds an angle triple and records each write to it. The lambdas keep a pointer to this object,
// so it must stay in place and outlive the tween.
struct Angles {
    Vec3 value;
    std::vector<Vec3> writes;
    engine::tween::Tween RotateTo(Vec3 end, float duration, RotateMode mode) {
        return engine::tween::RotateTo([this] { return value; },
                                       [this](Vec3 v) {
                                           writes.push_back(v);
                                           value = v;
                                       },
                                       end, duration, mode);
    }
};

}  // namespace

TEST_F(Tween, EaseShapesTheWayAndDefaultsToOutQuad) {
    struct Case {
        const char* name;
        // Left empty, SetEase is not called at all, so the built-in default is what gets tested.
        std::optional<Ease> ease;
        float atQuarter;
        float atThreeQuarters;
    } cases[] = {
        {"default", std::nullopt, 0.4375f, 0.9375f},      {"linear", Ease::Linear, 0.25f, 0.75f},
        {"in quad", Ease::InQuad, 0.0625f, 0.5625f},      {"out quad", Ease::OutQuad, 0.4375f, 0.9375f},
        {"in-out quad", Ease::InOutQuad, 0.125f, 0.875f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRunner caseRunner;
        float value = 0;
        auto tween = engine::tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
        if (c.ease) tween.SetEase(*c.ease);
        caseRunner.Play(std::move(tween));
        caseRunner.Advance(0.25f);
        EXPECT_FLOAT_EQ(value, c.atQuarter);
        caseRunner.Advance(0.5f);
        EXPECT_FLOAT_EQ(value, c.atThreeQuarters);
        caseRunner.Advance(0.25f);
        EXPECT_EQ(value, 1.0f);
    }
}

// Interpolating up to the end could miss it by a rounding error, so the last step must write the
// given value itself; hence the exact comparison.
TEST_F(Tween, LastStepSetsExactlyTheEndValueAndCompletesOnce) {
    struct Case {
        const char* name;
        float from, end, duration;
        Ease ease;
    } cases[] = {
        {"out quad over a duration that is not a whole number of frames", 0.1f, 0.7f, 0.31f, Ease::OutQuad},
        {"linear downwards", 3.3f, -1.7f, 0.5f, Ease::Linear},
        {"in-out quad over many frames", -0.2f, 123.456f, 2.0f, Ease::InOutQuad},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRunner caseRunner;
        FrameClock caseClock{caseRunner};
        Property p{caseClock, c.from};
        int done = 0;
        caseRunner.Play(p.To(c.end, c.duration).SetEase(c.ease).OnComplete([&] { ++done; }));
        caseClock.RunUntil(c.duration + 1.0);
        EXPECT_EQ(p.value, c.end);
        // The clock runs a second longer than the tween, so this also shows that nothing is
        // written after the end. For 0.31 s the last write is in frame 19.
        EXPECT_EQ(p.LastWriteFrame(), tween_test::FirstFrameReaching(c.duration));
        EXPECT_EQ(done, 1);
        for (const auto& write : p.writes) {
            // No write may go beyond the end value; the small factor leaves room for float
            // rounding.
            EXPECT_LE(std::fabs(write.value - c.from), std::fabs(c.end - c.from) * 1.0001f);
        }
    }
}

// The value is 0 when the tween is built, 5 when it is played and 6 when it is first stepped.
// Halfway from 6 to 10 is 8; a read at play would give 7.5, one at build 5.
TEST_F(Tween, StartValueIsReadWhenTheTweenStartsPlayingNotWhenBuilt) {
    auto tween = property.To(10, 1.0f).SetEase(Ease::Linear);
    property.value = 5;
    runner.Play(std::move(tween));
    property.value = 6;
    EXPECT_TRUE(property.readFrames.empty());

    clock.Frame(0.5f);
    EXPECT_EQ(property.readFrames, std::vector<int>{1});
    EXPECT_FLOAT_EQ(property.value, 8.0f);
}

// The start value 2 is kept from the first step, so a new loop does not begin from where the
// property stands. A quarter into the second loop gives 2 + 8 * 0.25 = 4.
TEST_F(Tween, LoopsRestartFromTheStartValueReadOnce) {
    property.value = 2;
    Play(property.To(10, 1.0f).SetEase(Ease::Linear).SetLoops(3));
    clock.Frame(0.5f);
    EXPECT_FLOAT_EQ(property.value, 6.0f);
    clock.Frame(0.75f);  // 1.25 s: a quarter into the second loop, from 2 again
    EXPECT_FLOAT_EQ(property.value, 4.0f);
    clock.Frame(1.5f);  // 2.75 s
    EXPECT_FLOAT_EQ(property.value, 8.0f);
    EXPECT_EQ(completed, 0);

    // At 3 s the third loop is over: the value stays at the end, 10, instead of restarting at 2,
    // and the completion runs once for all loops.
    clock.Frame(0.25f);
    EXPECT_EQ(property.value, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(property.readFrames.size(), 1u);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

// The time within a loop must stay right over many loops. Both 100.5 s and 1100.5 s are half a
// second into a 1 s loop, so the value is 2 each time.
TEST_F(Tween, EndlessLoopsGoOnAndNeverComplete) {
    property.value = 0;
    TweenHandle handle = Play(property.To(4, 1.0f).SetEase(Ease::Linear).SetLoops(-1));
    for (int i = 0; i < 400; ++i) clock.Frame(0.25f);
    clock.Frame(0.5f);  // 100.5 s
    EXPECT_TRUE(handle.IsActive());
    EXPECT_EQ(runner.ActiveCount(), 1u);
    EXPECT_FLOAT_EQ(property.value, 2.0f);
    EXPECT_EQ(completed, 0);
    clock.Frame(1000.0f);  // even a huge frame does not end it
    EXPECT_TRUE(handle.IsActive());
    EXPECT_FLOAT_EQ(property.value, 2.0f);
}

TEST_F(Tween, RotationBeyond360TurnsTheWholeWayAndRestarts) {
    Angles angles;
    runner.Play(
        angles.RotateTo({0, 0, -360}, 2.0f, RotateMode::Beyond360).SetEase(Ease::Linear).SetLoops(-1));
    clock.RunUntil(1.0);
    EXPECT_NEAR(angles.value.z, -180.0f * clock.now, 1e-3);
    EXPECT_NEAR(angles.value.z, -180.0f, 1e-3);
    // The margin of one and a half frames stops at frame 119 of 120 whatever the rounding, at
    // about -357 degrees.
    clock.RunUntil(2.0 - 1.5 * kFrame);  // the last frame before the turn completes
    EXPECT_LT(angles.value.z, -350.0f);
    // Each write must be below the one before: the angle is not wrapped back into a 360 degree
    // range on the way.
    for (std::size_t i = 1; i < angles.writes.size(); ++i)
        ASSERT_LT(angles.writes[i].z, angles.writes[i - 1].z);

    clock.RunUntil(2.5);
    EXPECT_NEAR(angles.value.z, -180.0f * (clock.now - 2.0), 1e-3);  // from 0 again, not beyond -360
    EXPECT_EQ(angles.value.x, 0.0f);
    EXPECT_EQ(angles.value.y, 0.0f);
}

// The shortest path reduces the difference to at most half a turn: 350 to 10 is +20, so halfway is
// 360, and 10 to 300 is -70, so halfway is -25.
TEST_F(Tween, RotateModeChoosesThePathAndEndsOnTheGivenAngles) {
    struct Case {
        const char* name;
        RotateMode mode;
        float from, end, halfway;
    } cases[] = {
        {"beyond 360 turns once fully", RotateMode::Beyond360, 0, -360, -180},
        {"beyond 360 turns twice for 720", RotateMode::Beyond360, 0, 720, 360},
        {"shortest wraps through 360", RotateMode::Shortest, 350, 10, 360},
        {"shortest goes back the short way", RotateMode::Shortest, 10, 300, -25},
        {"shortest takes a full turn as none", RotateMode::Shortest, 0, -360, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRunner caseRunner;
        Angles angles{{c.from, 0, c.from}, {}};
        caseRunner.Play(angles.RotateTo({c.end, 0, c.end}, 2.0f, c.mode).SetEase(Ease::Linear));
        caseRunner.Advance(1.0f);
        EXPECT_FLOAT_EQ(angles.value.x, c.halfway);
        EXPECT_FLOAT_EQ(angles.value.z, c.halfway);
        caseRunner.Advance(1.0f);
        // The path from 350 arrives at 370, yet the value written last is the 10 that was asked
        // for, not an equal angle.
        EXPECT_EQ(angles.value, (Vec3{c.end, 0, c.end}));
    }
}

// The colour is read again on each step and only its alpha is replaced. Keeping the first colour
// would undo the red value set between the two steps.
TEST_F(Tween, FadeChangesOnlyAlphaAndKeepsATintChangedMeanwhile) {
    Color color{0.2f, 0.4f, 0.6f, 0.0f};
    int writes = 0;
    runner.Play(engine::tween::FadeTo([&] { return color; },
                                      [&](Color c) {
                                          ++writes;
                                          color = c;
                                      },
                                      1.0f, 1.0f)
                    .SetEase(Ease::Linear));
    runner.Advance(0.5f);
    EXPECT_EQ(color, (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    color.r = 0.9f;
    runner.Advance(0.5f);
    EXPECT_EQ(color, (Color{0.9f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(writes, 2);
}

// The values are binary fractions, so the midpoints are exact and any rounding to whole units
// would fail the comparison.
TEST_F(Tween, LocalMoveKeepsFractionsOfUnits) {
    Vec3 position{0.25f, 0, 0};
    runner.Play(engine::tween::LocalMoveTo([&] { return position; }, [&](Vec3 v) { position = v; },
                                           {1.5f, -2.25f, 0.75f}, 1.0f)
                    .SetEase(Ease::Linear));
    runner.Advance(0.5f);
    EXPECT_EQ(position, (Vec3{0.875f, -1.125f, 0.375f}));
    runner.Advance(0.5f);
    EXPECT_EQ(position, (Vec3{1.5f, -2.25f, 0.75f}));
}

// A loop of no length could repeat forever within one step, so zero duration overrides endless
// looping: one write, one completion. Playing alone writes nothing yet.
TEST_F(Tween, ZeroDurationSetsTheEndValueOnItsFirstStep) {
    Play(property.To(7, 0.0f).SetLoops(-1));
    EXPECT_TRUE(property.writes.empty());
    clock.Frame();
    EXPECT_EQ(property.value, 7.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(Tween, KillWithoutCompleteLeavesTheValueAndNeverCallsBack) {
    TweenHandle handle = Play(property.To(10, 1.0f));
    clock.RunUntil(0.5);
    const float reached = property.value;
    const std::size_t writes = property.writes.size();

    handle.Kill();
    clock.RunUntil(2.0);
    EXPECT_EQ(property.value, reached);
    EXPECT_EQ(property.writes.size(), writes);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(handle.IsActive());
}

// An endless tween has no end of its own, but this kill goes to the end value of the loop and
// completes before it returns. The second kill finds it ended and does nothing.
TEST_F(Tween, KillWithCompleteJumpsToTheEndThenCompletesOnce) {
    TweenHandle handle = Play(property.To(10, 1.0f).SetLoops(-1));
    clock.RunUntil(0.5);

    handle.Kill(true);
    EXPECT_EQ(property.value, 10.0f);
    EXPECT_EQ(completed, 1);
    const std::size_t writes = property.writes.size();
    handle.Kill(true);
    clock.RunUntil(2.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(property.writes.size(), writes);
}

// Bad arguments must throw while the tween is being built, before a runner is involved. Of the
// negative loop counts, -1 is valid and means endless.
TEST_F(Tween, BuildersRefuseWhatCannotRun) {
    auto get = [] { return 0.0f; };
    auto set = [](float) {};
    // Comparing NaN with zero is false either way, so a plain test for a negative duration would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void()> build;
    } cases[] = {
        {"no getter", [&] { engine::tween::To(nullptr, set, 1.0f, 1.0f); }},
        {"no setter", [&] { engine::tween::To(get, nullptr, 1.0f, 1.0f); }},
        {"negative duration", [&] { engine::tween::To(get, set, 1.0f, -0.1f); }},
        {"duration not a number", [&] { engine::tween::To(get, set, 1.0f, nan); }},
        {"no colour getter",
         [&] {
             engine::tween::FadeTo(
                 nullptr, [](Color) {}, 1.0f, 1.0f);
         }},
        {"zero loops", [&] { engine::tween::To(get, set, 1.0f, 1.0f).SetLoops(0); }},
        {"loops below -1", [&] { engine::tween::To(get, set, 1.0f, 1.0f).SetLoops(-2); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.build(), std::invalid_argument);
    }
}
