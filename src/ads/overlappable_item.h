// OverlappableItem: one clickable object of the native ad panel: its box collider and the rectangle the
// overlap checks test against the screen's own controls. A plain record, filled once from the collider.
#pragma once

namespace engine {
class BoxCollider;
class RectTransform;
}  // namespace engine

struct OverlappableItem {
    // The rectangle is the collider's object's; null when that object has no rectangle transform.
    explicit OverlappableItem(engine::BoxCollider& collider);

    engine::RectTransform* itemTrans = nullptr;
    engine::BoxCollider* itemCollider = nullptr;
};
