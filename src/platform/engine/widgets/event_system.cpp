#include "platform/engine/widgets/event_system.h"

#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"

namespace engine {

namespace {

bool BlocksRaycasts(const GameObject& object) {
    for (auto* group : object.GetComponents<CanvasGroup>())
        if (!group->blocksRaycasts) return false;
    return true;
}

bool IsRaycastTarget(const GameObject& object, Vec2 point) {
    auto* rect = object.Rect();
    if (!rect || !rect->ContainsPoint(point)) return false;
    for (auto* graphic : object.GetComponents<Graphic>())
        if (graphic->raycastTarget && graphic->IsActive()) return true;
    return false;
}

// Depth-first in draw order; the last hit wins.
void Walk(GameObject& object, Vec2 point, GameObject*& hit) {
    if (!object.ActiveInHierarchy() || !BlocksRaycasts(object)) return;
    if (IsRaycastTarget(object, point)) hit = &object;
    if (auto* scroll = object.GetComponent<ScrollView>()) {
        auto* view = scroll->Viewport();
        if (view && !view->ContainsPoint(point)) return;
    }
    for (auto& child : object.Children()) Walk(*child, point, hit);
}

template <class T>
T* InParents(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent())
        if (auto* found = o->GetComponent<T>(); found && found->IsActive()) return found;
    return nullptr;
}

PointerClickHandler* ClickHandlerFor(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        for (auto& c : o->Components()) {
            if (!c->IsActive()) continue;
            if (auto* handler = dynamic_cast<PointerClickHandler*>(c.get())) return handler;
        }
    }
    return nullptr;
}


void ClearPressed(Scene& scene) {
    for (auto* c : scene.AllComponents())
        if (auto* b = dynamic_cast<Button*>(c)) b->pressed = false;
}

}  // namespace

GameObject* EventSystem::Raycast(const Scene& scene, Vec2 point) {
    GameObject* hit = nullptr;
    for (auto& root : scene.Roots()) Walk(*root, point, hit);
    return hit;
}

void EventSystem::Deliver(Scene& scene, const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Tap: {
            GameObject* hit = Raycast(scene, event.position);
            if (auto* handler = ClickHandlerFor(hit); handler && handler->AcceptsClicks())
                handler->OnPointerClick(event.position);
            break;
        }
        case PointerPhase::Down: {
            ClearPressed(scene);
            if (auto* button = InParents<Button>(Raycast(scene, event.position)); button && button->AcceptsClicks())
                button->pressed = true;
            break;
        }
        case PointerPhase::Up:
        case PointerPhase::Move:
            if (event.phase == PointerPhase::Up) ClearPressed(scene);
            break;
        case PointerPhase::Scroll:
            if (auto* scroll = InParents<ScrollView>(Raycast(scene, event.position))) scroll->ScrollBy(event.scroll.y);
            break;
    }
}

void EventSystem::Attach(Scene& scene) { scene.SetPointerHandler(&EventSystem::Deliver); }

}  // namespace engine
