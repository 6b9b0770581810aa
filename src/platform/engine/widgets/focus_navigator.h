// FocusNavigator: the keyboard and gamepad focus: which button or toggle (or other click handler
// that takes the focus, such as an ad's collider) the navigation keys act on. Only what a tap could
// reach can be focused (active, interactable, not covered by a pop-up drawn over it; a list entry
// scrolled out of view counts as reachable), so the focus stays on the topmost page and inside a
// pop-up without knowing either; a pop-up marked ModalFocus also keeps out what a tap reaches over
// it (the banner's button). A focused widget that stops being reachable (covered, its page left) is
// remembered, innermost last, and while the keyboard is in use the focus comes back to it as soon
// as it is reachable again (from wherever the focus is then); a pop-up that covers the focus gives
// its first widget (or the one its FirstFocus names) the focus at once, while a page that is shown
// starts without focus until a key or a return, which focuses its first widget (or the named one).
// A pointer press puts the focus away and forgets what was remembered. It never draws; the desktop
// host draws the ring around Focused().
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
    // Without a focus, any key focuses the first widget (or the one a FirstFocus names). Scroll views
    // scroll the new focus into view.
    // A scroll view of text on the way up or down (between the focus and the next widget that way)
    // scrolls by a step instead, until it reaches its end; then the focus moves on.
    void Press(Scene& scene, NavKey key);

    // The focused widget's object, or null. The focus is brought up to date here and every frame:
    // dropped (and remembered) when it is no longer reachable, given back to a remembered widget that
    // is reachable again, or given to the first widget of a pop-up that covered it.
    GameObject* Focused(const Scene& scene);
    // Puts the focus away and forgets the remembered widgets, as a pointer press does: the keyboard
    // is no longer in use until the next key.
    void Clear();

    // Counts every change of the focus (set, moved, dropped): a host that draws only what changed
    // compares it with the count of its last drawn frame.
    std::uint64_t Revision() const { return revision_; }

    // The widgets that can be focused now, in reading order.
    static std::vector<Component*> Candidates(const Scene& scene);

private:
    // A widget and the token that says whether it still exists.
    struct Held {
        Component* widget = nullptr;
        std::weak_ptr<const void> life;
    };

    void Set(Component* widget);
    Component* Current(const Scene& scene);
    void Remember(Component& widget, const GameObject* cover);
    bool Return(const Scene& scene);

    Component* focused_ = nullptr;
    std::weak_ptr<const void> life_;
    // The widgets that lost the focus without being destroyed, the innermost (most recent) last:
    // a pop-up's button over a page's over the page before. Kept only while the keyboard is in use.
    std::vector<Held> remembered_;
    bool keyboard_ = false;  // a key came since the last pointer press
    std::uint64_t revision_ = 0;
};

}  // namespace engine
