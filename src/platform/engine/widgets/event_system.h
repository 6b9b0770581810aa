// EventSystem: turns pointer events into widget actions. A tap hits the topmost active raycast
// target under it, in draw order (children over parents, later siblings over earlier ones), inside
// the viewports of its scroll views and below no canvas group that blocks raycasts; the tap then goes
// to the nearest PointerClickHandler from that object up. Wheel and drag events scroll the scroll
// view under the pointer. Pressed feedback follows Down and Up. Input behaviour only: drawing is the
// desktop host's.
#pragma once

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace engine {

class GameObject;
class Scene;
class Button;

class EventSystem {
public:
    // The scene's pointer handler.
    static void Deliver(Scene& scene, const PointerEvent& event);
    // The topmost raycast target under a canvas point, or null.
    static GameObject* Raycast(const Scene& scene, Vec2 point);
    // Installs Deliver as the scene's pointer handler.
    static void Attach(Scene& scene);
};

}  // namespace engine
