/*
 * Bumps the visual revision when a group's drawn settings change, and turns a tap on a collider
 * into its onClick.
 */
#include "platform/engine/widgets/canvas_group.h"

#include "platform/engine/visual_revision.h"
#include "platform/layout/fields.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    // An equal value leaves the revision alone, so setting the same alpha every frame causes no
    // redraw.
    if (alpha_ == alpha) return;
    alpha_ = alpha;
    MarkVisualsChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignoreParentGroups_ == ignore) return;
    ignoreParentGroups_ = ignore;
    MarkVisualsChanged();
}

void CanvasGroup::Describe(layout::ComponentFields& f) {
    f.Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("interactable", &CanvasGroup::interactable)
        .Property("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups,
                  &CanvasGroup::SetIgnoreParentGroups);
}

void BoxCollider::OnPointerClick(Vec2) {
    // Asked again at delivery: an earlier handler of the same tap may have switched this collider
    // off since it was chosen.
    if (AcceptsClicks()) onClick.Invoke();
}

bool BoxCollider::AcceptsClicks() const {
    return enabled && IsActive() && InteractableInHierarchy(Object());
}

void BoxCollider::Describe(layout::ComponentFields& f) {
    f.Field("enabled", &BoxCollider::enabled)
        .Field("size", &BoxCollider::size)
        .Field("center", &BoxCollider::center);
}

}  // namespace engine
