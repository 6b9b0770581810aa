// FocusNavigator: the keyboard and gamepad focus: which button or toggle the navigation keys act on.
// Only what a tap could reach can be focused (active, interactable, not covered by a pop-up drawn over
// it; a list entry scrolled out of view counts as reachable), so the focus stays on the topmost page
// and inside a pop-up without knowing either. Focus is lost whenever the focused widget stops being
// reachable, and a pointer press drops it too: a page that is shown starts with none, and the first
// key press focuses its first widget. It never draws; the desktop host draws the ring around Focused().
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/input.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class FocusNavigator {
public:
    // Becomes the scene's key handler and its pointer handler (in front of the EventSystem), and
    // checks the focus every frame. The navigator must outlive the scene's frames.
    void Attach(Scene& scene);

    // Moves or uses the focus. Next/Previous go through the widgets in reading order (top to
    // bottom, then left to right) and wrap around; Up/Down go to the nearest widget of the row
    // above or below; Left/Right to the neighbour in the row, else the previous or next widget.
    // Without a focus, any key focuses the first widget. Scroll views scroll the new focus into view.
    // A scroll view of text on the way up or down (between the focus and the next widget that way)
    // scrolls by a step instead, until it reaches its end; then the focus moves on.
    void Press(Scene& scene, NavKey key);

    // The focused widget's object, or null; the focus is dropped here when it is no longer reachable.
    GameObject* Focused(const Scene& scene);
    void Clear();

    // Counts every change of the focus (set, moved, dropped): a host that draws only what changed
    // compares it with the count of its last drawn frame.
    std::uint64_t Revision() const { return revision_; }

    // The widgets that can be focused now, in reading order.
    static std::vector<Component*> Candidates(const Scene& scene);

private:
    void Set(Component* widget);
    Component* Current(const Scene& scene);

    Component* focused_ = nullptr;
    std::weak_ptr<const void> life_;
    std::uint64_t revision_ = 0;
};

}  // namespace engine
