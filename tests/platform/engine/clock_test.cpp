#include "platform/engine/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace engine {
namespace {

using Steady = std::chrono::steady_clock;

// Spins (never sleeps) until the moment given, which the tests keep within microseconds.
void SpinUntil(Steady::time_point moment) {
    while (Steady::now() < moment) {
    }
}

TEST(RealClock, WhenTimeReachesMapsTheClockTimeOntoTheSteadyClock) {
    RealClock clock;
    clock.BeginFrame();
    clock.BeginFrame();
    const Steady::time_point frame = clock.WhenTimeReaches(clock.Time());
    EXPECT_LE(frame, Steady::now());
    EXPECT_EQ(clock.WhenTimeReaches(clock.Time() - 5), frame) << "a time already reached";
    EXPECT_EQ(clock.WhenTimeReaches(-std::numeric_limits<double>::infinity()), frame);
    const auto ahead = clock.WhenTimeReaches(clock.Time() + 2.5) - frame;
    EXPECT_GE(ahead, std::chrono::milliseconds(2500)) << "rounded up, never early";
    EXPECT_LE(ahead, std::chrono::milliseconds(2500) + std::chrono::nanoseconds(1));
    EXPECT_EQ(clock.WhenTimeReaches(std::numeric_limits<double>::infinity()), Steady::time_point::max());
}

TEST(RealClock, AfterSkippedFramesTheTimeTakesTheWholeGapAndTheDeltaOneFrame) {
    RealClock clock(1.0f / 3.0f);
    clock.BeginFrame();
    clock.BeginFrame();
    // A loop that slept until a routine's time: the frame it wakes for has reached that time.
    const double due = clock.Time() + 20e-6;
    SpinUntil(clock.WhenTimeReaches(due));
    clock.SkippedFrames(1e-6f);
    const double before = clock.Time();
    clock.BeginFrame();
    EXPECT_GE(clock.Time(), due);
    EXPECT_LE(clock.DeltaTime(), 1e-6f) << "what the frame starts does not jump";
    EXPECT_GT(clock.Time() - before, clock.DeltaTime());

    // Told once: the next frame counts its delta as before, which is then what time moves by.
    const double again = clock.Time();
    SpinUntil(clock.WhenTimeReaches(again + 20e-6));
    clock.BeginFrame();
    EXPECT_GE(clock.DeltaTime(), 20e-6f);
    EXPECT_NEAR(clock.Time() - again, clock.DeltaTime(), 1e-9);
}

TEST(RealClock, SkippedFramesTakenBackLeaveTheCappedStep) {
    RealClock clock(10e-6f);
    clock.BeginFrame();
    clock.BeginFrame();
    const double before = clock.Time();
    clock.SkippedFrames(1.0f);
    clock.SkippedFrames(0);  // the window was paused meanwhile
    SpinUntil(clock.WhenTimeReaches(before + 50e-6));
    clock.BeginFrame();
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 10e-6f);
    EXPECT_NEAR(clock.Time() - before, 10e-6, 1e-9) << "a long gap still counts one capped step";
}

}  // namespace
}  // namespace engine
