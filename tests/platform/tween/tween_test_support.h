// Support for the tween tests: a virtual clock of 1/60 s frames and a float property that records when
// it is read and written. Frame totals are summed in double as the runner sums them.
#pragma once

#include <vector>

#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"

namespace tween_test {

inline constexpr float kFrame = 1.0f / 60.0f;

struct FrameClock {
    engine::tween::TweenRunner& runner;
    int frames = 0;
    double now = 0;

    // The frame's number and total are updated first, so that callbacks see the frame they run in.
    void Frame(float dt = kFrame) {
        ++frames;
        now += dt;
        runner.Advance(dt);
    }
    void RunUntil(double seconds) {
        while (now < seconds) Frame();
    }
};

// The number of the first 1/60 s frame whose total reaches `seconds` (frame 1 at the earliest).
inline int FirstFrameReaching(double seconds) {
    double total = 0;
    int frame = 0;
    do {
        total += kFrame;
        ++frame;
    } while (total < seconds);
    return frame;
}

struct Property {
    struct Write {
        int frame;
        float value;
    };

    explicit Property(const FrameClock& clock, float value = 0) : clock(clock), value(value) {}

    const FrameClock& clock;
    float value;
    std::vector<int> readFrames;
    std::vector<Write> writes;

    engine::tween::Tween To(float end, float duration) {
        return engine::tween::To(
            [this] {
                readFrames.push_back(clock.frames);
                return value;
            },
            [this](float v) {
                writes.push_back({clock.frames, v});
                value = v;
            },
            end, duration);
    }
    int FirstWriteFrame() const { return writes.empty() ? -1 : writes.front().frame; }
    int LastWriteFrame() const { return writes.empty() ? -1 : writes.back().frame; }
};

}  // namespace tween_test
