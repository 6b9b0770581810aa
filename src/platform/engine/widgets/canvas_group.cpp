#include "platform/engine/widgets/canvas_group.h"

#include "platform/layout/fields.h"

namespace engine {

void CanvasGroup::Describe(layout::ComponentFields& f) {
    f.Field("alpha", &CanvasGroup::alpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void BoxCollider::Describe(layout::ComponentFields& f) {
    f.Field("enabled", &BoxCollider::enabled).Field("size", &BoxCollider::size).Field("center", &BoxCollider::center);
}

}  // namespace engine
