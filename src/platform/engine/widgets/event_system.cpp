#include "platform/engine/widgets/event_system.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/visual_revision.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"

namespace engine {

namespace {

// Both are asked of every object a raycast visits, so they look through the object's components in
// place rather than collecting them.
bool BlocksRaycasts(const GameObject& object) {
    if (!object.EverHeldCanvasGroup()) return true;
    for (const auto& c : object.Components()) {
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (group && !group->IsDestroyed() && !group->blocksRaycasts) return false;
    }
    return true;
}

bool IsRaycastTarget(const GameObject& object, Vec2 point) {
    auto* rect = object.Rect();
    if (!rect || !rect->ContainsPoint(point)) return false;
    for (const auto& c : object.Components()) {
        const auto* graphic = dynamic_cast<const Graphic*>(c.get());
        if (graphic && graphic->raycastTarget && graphic->IsActive()) return true;
    }
    return false;
}

// The climb starts at the descendant itself, so an object counts as its own ancestor. A null
// descendant gives false, which turns the `unclipped` exceptions off for an ordinary raycast.
bool IsAncestorOf(const GameObject& object, const GameObject* descendant) {
    for (const GameObject* o = descendant; o; o = o->Parent())
        if (o == &object) return true;
    return false;
}

// A scroll view being walked: the object whose children are its entries, and the viewport's bounds
// to test them against.
struct List {
    const GameObject* content;
    Rect view;
};

// Takes the extremes of the corners rather than two fixed ones, because a turned rectangle can
// have any corner leftmost or lowest.
Rect Bounds(const std::array<Vec3, 4>& c) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The places, among a list content's children, of the entries that show in its viewport, in draw
// order. They are worked out once for a drawn state (the visual revision, which every change of a
// rectangle, a scroll position or the hierarchy moves) and the content's number of children: a key
// asks whether each entry of a list can be reached, a raycast each, and each raycast would
// otherwise test every entry of the list again.
const std::vector<std::size_t>& ShowingEntries(const GameObject& content, Rect view, std::uint64_t revision) {
    struct Showing {
        const GameObject* content = nullptr;
        std::uint64_t revision = 0;
        std::size_t children = 0;
        Rect view{};
        std::vector<std::size_t> places;
    };
    thread_local std::array<Showing, 4> cache;  // a page's lists, with a pop-up's
    thread_local std::size_t next = 0;
    const auto& children = content.Children();
    for (const Showing& s : cache) {
        if (s.content == &content && s.revision == revision && s.children == children.size() &&
            s.view.x == view.x && s.view.y == view.y && s.view.width == view.width &&
            s.view.height == view.height)
            return s.places;
    }
    Showing& s = cache[next];
    next = (next + 1) % cache.size();
    s = {&content, revision, children.size(), view, {}};
    for (std::size_t i = 0; i < children.size(); ++i)
        if (ScrollView::EntryShows(*children[i], view)) s.places.push_back(i);
    return s.places;
}

// The child of `content` that holds `object` (or is it), or null.
const GameObject* ChildHolding(const GameObject& content, const GameObject* object) {
    for (const GameObject* o = object; o; o = o->Parent())
        if (o->Parent() == &content) return o;
    return nullptr;
}

// Depth-first in draw order; the last hit wins. As in drawing, a scrolled list's entries outside
// its viewport are passed over with all they hold (except the one holding `unclipped`).
void Walk(GameObject& object, Vec2 point, const GameObject* unclipped, std::uint64_t revision,
          GameObject*& hit, std::vector<List>& lists) {
    if (!object.ActiveInHierarchy() || !BlocksRaycasts(object)) return;
    if (IsRaycastTarget(object, point)) hit = &object;
    const ScrollView* scroll = object.GetComponent<ScrollView>();
    const RectTransform* view = scroll ? scroll->Viewport() : nullptr;
    if (view) {
        if (!view->ContainsPoint(point) && !IsAncestorOf(object, unclipped)) return;
        if (scroll->content) lists.push_back({&scroll->content->Object(), Bounds(view->GetWorldCorners())});
    }
    const auto& children = object.Children();
    if (!lists.empty() && lists.back().content == &object) {
        // The entries that show, and in its place among them the one holding `unclipped`.
        const GameObject* holder = ChildHolding(object, unclipped);
        std::size_t holderAt = children.size();
        for (std::size_t i = 0; holder && i < children.size(); ++i)
            if (children[i].get() == holder) holderAt = i;
        bool holderWalked = holderAt == children.size();
        // A copy: an entry's own lists take places in the cache as they are walked.
        const std::vector<std::size_t> showing = ShowingEntries(object, lists.back().view, revision);
        for (const std::size_t i : showing) {
            if (!holderWalked && holderAt <= i) {
                if (holderAt < i) Walk(*children[holderAt], point, unclipped, revision, hit, lists);
                holderWalked = true;
            }
            Walk(*children[i], point, unclipped, revision, hit, lists);
        }
        if (!holderWalked) Walk(*children[holderAt], point, unclipped, revision, hit, lists);
    } else {
        for (auto& child : children) Walk(*child, point, unclipped, revision, hit, lists);
    }
    if (view && scroll->content) lists.pop_back();
}

// Draw order again, noting whether a target outside `object`, drawn after all of it, is hit.
void WalkAfter(GameObject& o, Vec2 point, const GameObject& object, bool& passed, bool& covered) {
    if (covered || !o.ActiveInHierarchy() || !BlocksRaycasts(o)) return;
    // Returning without descending keeps the object's own children from counting as a cover. Its
    // ancestors came earlier, while `passed` was still false, so they don't count either.
    if (&o == &object) {
        passed = true;
        return;
    }
    if (passed && IsRaycastTarget(o, point)) {
        covered = true;
        return;
    }
    if (auto* scroll = o.GetComponent<ScrollView>()) {
        auto* view = scroll->Viewport();
        // The branch holding the object is walked even when clipped; otherwise `passed` would stay
        // false and nothing later could count as a cover.
        if (view && !view->ContainsPoint(point) && !IsAncestorOf(o, &object)) return;
    }
    for (auto& child : o.Children()) WalkAfter(*child, point, object, passed, covered);
}

// Inactive components are passed over and the climb goes on to the parents.
template <class T>
T* InParents(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent())
        if (auto* found = o->GetComponent<T>(); found && found->IsActive()) return found;
    return nullptr;
}

// Whether every object from this one up lets taps through to it (no canvas group that blocks them).
bool ReachableByTaps(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (!BlocksRaycasts(*o)) return false;
    return true;
}

// Whether a handler that hears its object's rectangle takes a tap at the point: it takes taps now,
// the point is on its rectangle, inside the viewports of the lists that hold it, and nothing drawn
// after its object takes taps there.
bool RectangleTakes(const Scene& scene, const Component& component, const PointerClickHandler& handler,
                    Vec2 point) {
    const GameObject& object = component.Object();
    const RectTransform* rect = object.Rect();
    if (!rect || !component.IsActive() || !handler.AcceptsClicks() || !ReachableByTaps(object)) return false;
    if (!rect->ContainsPoint(point)) return false;
    for (ScrollView* scroll : EventSystem::ScrollViewsHolding(object))
        if (!scroll->Viewport()->ContainsPoint(point)) return false;
    return !EventSystem::CoveredAt(scene, object, point);
}

// Shows the button pressed until the next press or release lets it go (unless it is gone by then).
void Press(Scene& scene, Button& button) {
    button.SetPressed(true);
    scene.GetInput().HoldPress([&button, life = button.Lifetime()] {
        if (!life.expired()) button.SetPressed(false);
    });
}

}  // namespace

GameObject* EventSystem::Raycast(const Scene& scene, Vec2 point, const GameObject* unclipped) {
    GameObject* hit = nullptr;
    std::vector<List> lists;
    const std::uint64_t revision = VisualRevision(scene);
    for (auto& root : scene.Roots()) Walk(*root, point, unclipped, revision, hit, lists);
    return hit;
}

bool EventSystem::CoveredAt(const Scene& scene, const GameObject& object, Vec2 point) {
    bool passed = false, covered = false;
    for (auto& root : scene.Roots()) WalkAfter(*root, point, object, passed, covered);
    return covered;
}

std::vector<ScrollView*> EventSystem::ScrollViewsHolding(const GameObject& object) {
    std::vector<ScrollView*> views;
    // Starts at the parent, so a scroll view is not listed as holding itself. Children of a scroll
    // view that lie outside its content are not held by it.
    for (GameObject* o = object.Parent(); o; o = o->Parent()) {
        auto* scroll = o->GetComponent<ScrollView>();
        if (scroll && scroll->IsActive() && scroll->content && scroll->Viewport() &&
            IsAncestorOf(scroll->content->Object(), &object))
            views.push_back(scroll);
    }
    return views;
}

bool EventSystem::Reaches(const Scene& scene, const Component& widget) {
    auto* handler = dynamic_cast<const PointerClickHandler*>(&widget);
    if (!handler || !widget.IsActive() || !handler->AcceptsClicks()) return false;
    const RectTransform* rect = widget.Object().Rect();
    if (!rect) return false;
    const Vec2 center = rect->WorldCenter();
    if (handler->HearsItsRectangle()) {
        // Its rectangle as it lies: nothing drawn after it may take the taps at its centre.
        if (!ReachableByTaps(widget.Object()) || EventSystem::CoveredAt(scene, widget.Object(), center))
            return false;
    } else if (ClickHandlerFor(Raycast(scene, center, &widget.Object())) != handler) {
        return false;
    }
    for (ScrollView* scroll : ScrollViewsHolding(widget.Object())) {
        const auto corners = scroll->Viewport()->GetWorldCorners();
        float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
        for (const auto& c : corners) {
            left = std::min(left, c.x), right = std::max(right, c.x);
            bottom = std::min(bottom, c.y), top = std::max(top, c.y);
        }
        constexpr float kInside = 1;
        const Vec2 edge{std::clamp(center.x, left + kInside, right - kInside),
                        std::clamp(center.y, bottom + kInside, top - kInside)};
        if (CoveredAt(scene, scroll->Object(), edge)) return false;
    }
    return true;
}

PointerClickHandler* EventSystem::ClickHandlerFor(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            if (!c->IsActive()) continue;
            if (auto* handler = dynamic_cast<PointerClickHandler*>(c.get());
                handler && !handler->HearsItsRectangle())
                return handler;
        }
    }
    return nullptr;
}

void EventSystem::Deliver(Scene& scene, const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Tap: {
            // Who hears the tap is settled before anyone acts on it, which may change the scene.
            GameObject* hit = Raycast(scene, event.position);
            PointerClickHandler* handler = ClickHandlerFor(hit);
            std::vector<PointerClickHandler*> rectangles;
            for (Component* c : scene.ActiveComponentsInDrawOrder()) {
                auto* r = dynamic_cast<PointerClickHandler*>(c);
                if (r && r->HearsItsRectangle() && RectangleTakes(scene, *c, *r, event.position))
                    rectangles.push_back(r);
            }
            if (handler && handler->AcceptsClicks()) handler->OnPointerClick(event.position);
            for (PointerClickHandler* r : rectangles) r->OnPointerClick(event.position);
            break;
        }
        case PointerPhase::Down: {
            scene.GetInput().ReleasePress();
            if (auto* button = InParents<Button>(Raycast(scene, event.position));
                button && button->AcceptsClicks())
                Press(scene, *button);
            break;
        }
        case PointerPhase::Up:
            scene.GetInput().ReleasePress();
            break;
        case PointerPhase::Move:
            break;
        case PointerPhase::Scroll:
            if (auto* scroll = InParents<ScrollView>(Raycast(scene, event.position)))
                scroll->ScrollBy(event.scroll.y);
            break;
    }
}

void EventSystem::Attach(Scene& scene) {
    scene.SetPointerHandler(&EventSystem::Deliver);
}

}  // namespace engine
