/*
 * Computes wall time for the virtual clock and frame times for the real one. RealClock keeps two
 * times: the frame time, a sum of capped deltas, and the uncapped time since construction.
 */
#include "platform/engine/clock.h"

#include <algorithm>

namespace engine {

VirtualClock::VirtualClock(double step, WallClock::time_point wallStart) : step_(step), wallStart_(wallStart) {}

WallClock::time_point VirtualClock::Now() const {
    auto elapsed = std::chrono::duration<double>(time_ + wallOffset_);
    return wallStart_ + std::chrono::duration_cast<WallClock::duration>(elapsed);
}

RealClock::RealClock(float maxDelta) : maxDelta_(maxDelta), start_(Steady::now()), lastFrame_(start_) {}

double RealClock::RealTimeSinceStartup() const {
    return std::chrono::duration<double>(Steady::now() - start_).count();
}

// The first frame has no predecessor, so it gets a nominal 1/60 s and time stays at 0. Later, a 2
// s stall under a cap of 1/3 adds only 1/3 s; the rest is dropped, since lastFrame_ moves on
// regardless.
void RealClock::BeginFrame() {
    auto now = Steady::now();
    if (first_) {
        first_ = false;
        delta_ = 1.0f / 60.0f;
    } else {
        delta_ = std::min(maxDelta_, std::chrono::duration<float>(now - lastFrame_).count());
        time_ += delta_;
    }
    lastFrame_ = now;
}

}  // namespace engine
