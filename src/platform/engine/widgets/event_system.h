// EventSystem: turns pointer events into widget actions. A tap hits the topmost active raycast
// target under it, in draw order (children over parents, later siblings over earlier ones), inside
// the viewports of its scroll views and below no canvas group that blocks raycasts; the tap then goes
// to the nearest PointerClickHandler from that object up; a handler that hears its rectangle (an ad
// SDK's BoxCollider) hears every tap on it that nothing drawn after it takes, beside that one. A
// destroyed or switched-off handler hears nothing. Wheel and drag events scroll the scroll
// view under the pointer. Pressed feedback follows Down and Up. Input behaviour only: drawing is the
// desktop host's.
#pragma once

#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace engine {

class GameObject;
class Scene;
class Button;
class PointerClickHandler;
class Component;
class ScrollView;

class EventSystem {
public:
    // The scene's pointer handler.
    static void Deliver(Scene& scene, const PointerEvent& event);
    // The topmost raycast target under a canvas point, or null. With `unclipped`, the scroll views
    // above that object do not clip it (or anything else below them): what would a tap there hit
    // once that object is scrolled into view.
    static GameObject* Raycast(const Scene& scene, Vec2 point, const GameObject* unclipped = nullptr);
    // Whether something drawn after the object (and not inside it) takes taps at the point: a pop-up
    // or a cover over it there.
    static bool CoveredAt(const Scene& scene, const GameObject& object, Vec2 point);
    // Whether a tap at the centre of the widget (a component that handles clicks) would reach it and
    // be taken, once it is scrolled into view: it is active and interactable, nothing covers it where
    // it lies in its lists, and nothing covers those lists where it would come into view (the edge of
    // each viewport nearest to it). One that hears its rectangle is reached where nothing drawn after
    // it covers its centre. What the keyboard can focus, and which back buttons can be pressed.
    static bool Reaches(const Scene& scene, const Component& widget);
    // The active scroll views whose content holds the object, innermost first.
    static std::vector<ScrollView*> ScrollViewsHolding(const GameObject& object);
    // The handler a tap on the object goes to: the nearest active one from it upward that does not
    // hear its rectangle instead, or null.
    static PointerClickHandler* ClickHandlerFor(GameObject* object);
    // Installs Deliver as the scene's pointer handler.
    static void Attach(Scene& scene);
};

}  // namespace engine
