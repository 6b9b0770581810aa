// Input: what the user did since the last frame, delivered at the start of the next frame.
// A tap is a position on the canvas (canvas units, origin bottom-left); the back key is "down" for
// the whole frame that follows it; navigation keys (keyboard or gamepad) move and use the focus.
// A blocker (a full-screen ad on top) swallows taps, navigation keys and the back key.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up, Tap, Scroll };

// What a key or a gamepad button asks of the focus, whatever the device: Next and Previous go
// through the widgets in reading order (Tab, Shift+Tab); the four directions move across the page;
// Activate uses the focused widget (Enter, Space, the gamepad's A).
enum class NavKey { Next, Previous, Up, Down, Left, Right, Activate };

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
    void QueueKey(NavKey key);

    // While the blocker answers true, queued taps and back keys are dropped at delivery.
    void SetBlocker(std::function<bool()> blocker) { blocker_ = std::move(blocker); }
    bool Blocked() const { return blocker_ && blocker_(); }

    // Frame loop: take what arrived, keep the back key down for this frame.
    std::vector<PointerEvent> BeginFrame();
    // The navigation keys that BeginFrame took, in the order they came.
    std::vector<NavKey> TakeKeys() { return std::exchange(keys_, {}); }
    void EndFrame() { backDown_ = false; }
    bool BackKeyDown() const { return backDown_; }
    // Whether anything waits for the next frame's BeginFrame.
    bool Queued() const;

    // What the pointer holds down (a button's pressed look), as the call that lets it go: the widget
    // layer sets it at a press and runs it at the next press or release, so that letting go looks
    // at the one widget held, not at every widget of the scene. Main thread only.
    void HoldPress(std::function<void()> release) {
        ReleasePress();
        release_ = std::move(release);
    }
    void ReleasePress() {
        if (auto release = std::exchange(release_, nullptr)) release();
    }

private:
    void Queue(PointerEvent event);

    mutable std::mutex mutex_;
    std::vector<PointerEvent> queued_;
    std::vector<NavKey> keysQueued_;
    std::vector<NavKey> keys_;  // taken by this frame
    bool backQueued_ = false;
    bool backDown_ = false;
    std::function<bool()> blocker_;
    std::function<void()> release_;
};

}  // namespace engine
