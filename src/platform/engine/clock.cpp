/*
 * Measures real time from one frame start to the next, so that Time() holds still within a frame,
 * and derives the virtual wall clock from counted time plus a manual offset.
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

void RealClock::BeginFrame() {
    auto now = Steady::now();
    // The first frame has no earlier one to measure, so it gets a nominal 1/60 s and time_ stays
    // 0.
    if (first_) {
        first_ = false;
        delta_ = 1.0f / 60.0f;
    } else if (skippedDelta_ > 0) {
        // After a 2 s sleep with a skipped delta of 1/60, delta_ is 1/60 but time_ moves by 2.
        const double gap = std::chrono::duration<double>(now - lastFrame_).count();
        delta_ = std::min({maxDelta_, skippedDelta_, static_cast<float>(gap)});
        time_ += gap;
    } else {
        delta_ = std::min(maxDelta_, std::chrono::duration<float>(now - lastFrame_).count());
        time_ += delta_;
    }
    skippedDelta_ = 0;
    lastFrame_ = now;
}

std::chrono::steady_clock::time_point RealClock::WhenTimeReaches(double time) const {
    const double ahead = time - time_;
    if (ahead <= 0) return lastFrame_;
    // Beyond a year counts as never: the sum below must not overflow the clock's count.
    if (!(ahead < 365.0 * 24 * 3600)) return Steady::time_point::max();
    // Rounded up, as waking a fraction of a tick early would find the time still short.
    return lastFrame_ + std::chrono::ceil<Steady::duration>(std::chrono::duration<double>(ahead));
}

}  // namespace engine
