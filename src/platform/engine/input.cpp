/*
 * Input collects in lists under a mutex until BeginFrame swaps them out, filters them if the
 * blocker answers true, and publishes them for the frame.
 */
#include "platform/engine/input.h"

namespace engine {

void Input::Queue(PointerEvent event) {
    std::lock_guard lock(mutex_);
    queued_.push_back(event);
}

void Input::QueueBack() {
    std::lock_guard lock(mutex_);
    backQueued_ = true;
}

void Input::QueueKey(NavKey key) {
    std::lock_guard lock(mutex_);
    keysQueued_.push_back(key);
}

bool Input::Queued() const {
    std::lock_guard lock(mutex_);
    return !queued_.empty() || !keysQueued_.empty() || backQueued_;
}

std::vector<PointerEvent> Input::BeginFrame() {
    std::vector<PointerEvent> events;
    bool back = false;
    {
        std::lock_guard lock(mutex_);
        events.swap(queued_);
        // Drops keys that nobody took last frame; without this the swap would put them back in the
        // queue.
        keys_.clear();
        keys_.swap(keysQueued_);
        back = std::exchange(backQueued_, false);
    }
    // Asked after unlocking, so a blocker may itself queue input without deadlock.
    if (Blocked()) {
        std::erase_if(events, [](const PointerEvent& e) { return e.phase == PointerPhase::Tap; });
        keys_.clear();
        back = false;
    }
    backDown_ = back;
    return events;
}

}  // namespace engine
