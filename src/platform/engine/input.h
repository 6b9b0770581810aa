// Input: what the user did since the last frame, delivered at the start of the next frame.
// A tap is a position on the canvas (canvas units, origin bottom-left); the back key is "down" for
// the whole frame that follows it. A blocker (a full-screen ad on top) swallows taps and the back key.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up, Tap, Scroll };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Tap;
    Vec2 position;
    Vec2 scroll;  // wheel or drag delta, canvas units
};

class Input {
public:
    void QueueTap(Vec2 position) { Queue({PointerPhase::Tap, position, {}}); }
    void QueuePointer(PointerEvent event) { Queue(event); }
    void QueueBack();

    // While the blocker answers true, queued taps and back keys are dropped at delivery.
    void SetBlocker(std::function<bool()> blocker) { blocker_ = std::move(blocker); }
    bool Blocked() const { return blocker_ && blocker_(); }

    // Frame loop: take what arrived, keep the back key down for this frame.
    std::vector<PointerEvent> BeginFrame();
    void EndFrame() { backDown_ = false; }
    bool BackKeyDown() const { return backDown_; }

private:
    void Queue(PointerEvent event);

    std::mutex mutex_;
    std::vector<PointerEvent> queued_;
    bool backQueued_ = false;
    bool backDown_ = false;
    std::function<bool()> blocker_;
};

}  // namespace engine
