#include "platform/desktop/pointer_tracker.h"

#include <cmath>

namespace desktop {

using engine::PointerEvent;
using engine::PointerPhase;

PointerTracker::PointerTracker(float dragThreshold, float wheelStep)
    : dragThreshold_(dragThreshold), wheelStep_(wheelStep) {}

std::vector<PointerEvent> PointerTracker::Press(engine::Vec2 position) {
    pressed_ = true;
    dragging_ = false;
    pressAt_ = last_ = position;
    return {{PointerPhase::Down, position, {}}};
}

std::vector<PointerEvent> PointerTracker::Motion(engine::Vec2 position) {
    if (!pressed_) return {};
    std::vector<PointerEvent> events{{PointerPhase::Move, position, {}}};
    if (!dragging_) {
        if (std::hypot(position.x - pressAt_.x, position.y - pressAt_.y) <= dragThreshold_) return events;
        // A drag is not a press on a button any more: its pressed look goes.
        dragging_ = true;
        events.push_back({PointerPhase::Up, position, {}});
    }
    // Content follows the finger: moving up shows what lies further down. The scroll view is the
    // one under the press, wherever the pointer has gone since.
    float dy = position.y - last_.y;
    last_ = position;
    if (dy != 0) events.push_back({PointerPhase::Scroll, pressAt_, {0, dy}});
    return events;
}

std::vector<PointerEvent> PointerTracker::Release(engine::Vec2 position) {
    if (!pressed_) return {};
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        return {{PointerPhase::Up, position, {}}};
    }
    return {{PointerPhase::Tap, position, {}}, {PointerPhase::Up, position, {}}};
}

PointerEvent PointerTracker::Wheel(engine::Vec2 position, float notches) const {
    return {PointerPhase::Scroll, position, {0, -notches * wheelStep_}};
}

}  // namespace desktop
