// Clock: the one source of time for a running app: the frame's delta time, the time since start and
// the local wall-clock date and time. The headless host runs a virtual clock with a fixed frame step;
// the desktop host runs a real one. Nothing else in the app reads the system's clocks.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

using WallClock = std::chrono::system_clock;

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds from the app's start to the start of the current frame.
    virtual double Time() const = 0;
    // Seconds the current frame stands for (the time since the previous frame).
    virtual float DeltaTime() const = 0;
    // Seconds since start, as a real-time counter would report them (equal to Time() when virtual).
    virtual double RealTimeSinceStartup() const = 0;
    // The local wall-clock date and time.
    virtual WallClock::time_point Now() const = 0;
    // Called by the frame loop once at the start of every frame and once after it ends.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
};

// Virtual time: every frame lasts `step` seconds; the wall clock starts at a given moment, moves
// with the virtual time, and can be moved by hand (a user setting the device clock back).
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double step = 1.0 / 60.0, WallClock::time_point wallStart = WallClock::now());

    double Time() const override { return time_; }
    float DeltaTime() const override { return static_cast<float>(step_); }
    double RealTimeSinceStartup() const override { return time_; }
    WallClock::time_point Now() const override;
    void BeginFrame() override {}
    // Time is counted in whole frames, so that it never drifts from frame * step.
    void EndFrame() override { time_ = static_cast<double>(++frames_) * step_; }

    double Step() const { return step_; }
    void MoveWallClock(double seconds) { wallOffset_ += seconds; }

private:
    double step_;
    std::uint64_t frames_ = 0;
    double time_ = 0;
    double wallOffset_ = 0;
    WallClock::time_point wallStart_;
};

// Real time: the delta is the measured time between frame starts, capped so that a long stall
// (a debugger, a blocking copy) does not turn into one enormous step.
class RealClock final : public Clock {
public:
    explicit RealClock(float maxDelta = 1.0f / 3.0f);

    double Time() const override { return time_; }
    float DeltaTime() const override { return delta_; }
    double RealTimeSinceStartup() const override;
    WallClock::time_point Now() const override { return WallClock::now(); }
    void BeginFrame() override;
    void EndFrame() override {}

    // For a frame loop that sleeps while the app has nothing to do. The moment at which Time() reaches
    // `time` (a time point in the past for a time already reached; the end of time for +infinity).
    std::chrono::steady_clock::time_point WhenTimeReaches(double time) const;
    // The loop slept through frames it would have run: the next frame's time takes in the whole gap, as
    // those frames would have, and its delta is at most `frameDelta`, the delta of one of them, so that
    // what the frame starts (a tween on a tap) does not jump. 0 takes it back.
    void SkippedFrames(float frameDelta) { skippedDelta_ = frameDelta; }

private:
    using Steady = std::chrono::steady_clock;
    float skippedDelta_ = 0;  // 0: no frames were skipped
    float maxDelta_;
    Steady::time_point start_;
    Steady::time_point lastFrame_;
    bool first_ = true;
    double time_ = 0;
    float delta_ = 0;
};

}  // namespace engine
