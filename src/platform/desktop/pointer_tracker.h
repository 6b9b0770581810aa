// PointerTracker: turns one mouse (or a touch, which SDL reports as the mouse too) into the engine's
// pointer events, in canvas units. A press is Down; a release that has not moved far is a Tap and
// then Up; a press that moves farther than the drag threshold becomes a drag, whose movement scrolls
// the scroll view under the press (Scroll events) and which ends without a tap. The wheel scrolls
// the scroll view under the pointer. It only translates: where events go is the host's business.
#pragma once

#include <vector>

#include "platform/engine/input.h"

namespace desktop {

class PointerTracker {
public:
    // Canvas units a press may wander before it counts as a drag; canvas units per wheel notch.
    explicit PointerTracker(float dragThreshold = 24, float wheelStep = 120);

    std::vector<engine::PointerEvent> Press(engine::Vec2 position);
    std::vector<engine::PointerEvent> Motion(engine::Vec2 position);
    std::vector<engine::PointerEvent> Release(engine::Vec2 position);
    // notches > 0 is the wheel turned away from the user: the content above comes into view.
    engine::PointerEvent Wheel(engine::Vec2 position, float notches) const;
    // Forgets a press (the window lost the pointer); no tap follows.
    void Cancel() { pressed_ = dragging_ = false; }

    bool Pressed() const { return pressed_; }
    bool Dragging() const { return dragging_; }

private:
    float dragThreshold_;
    float wheelStep_;
    bool pressed_ = false;
    bool dragging_ = false;
    engine::Vec2 pressAt_;
    engine::Vec2 last_;
};

}  // namespace desktop
