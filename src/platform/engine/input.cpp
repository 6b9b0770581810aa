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

std::vector<PointerEvent> Input::BeginFrame() {
    std::vector<PointerEvent> events;
    bool back = false;
    {
        std::lock_guard lock(mutex_);
        events.swap(queued_);
        back = std::exchange(backQueued_, false);
    }
    if (Blocked()) {
        std::erase_if(events, [](const PointerEvent& e) { return e.phase == PointerPhase::Tap; });
        back = false;
    }
    backDown_ = back;
    return events;
}

}  // namespace engine
