/*
 * Copies the laid-out width and height of the object's rectangle into its box collider at
 * creation.
 */
#include "core/box_collider_size_fitter.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/rect_transform.h"

void BoxColliderSizeFitter::OnCreate() {
    auto* collider = GetComponent<engine::BoxCollider>();
    const auto* rect = Object().Rect();
    // With either part missing, the error names the object by its path and the collider is not
    // touched.
    if (collider == nullptr || rect == nullptr) {
        engine::Log::Error("BoxColliderSizeFitter on '" + Object().Path() +
                           "' needs a BoxCollider and a RectTransform");
        return;
    }
    const engine::Rect area = rect->LayoutRect();
    collider->size.x = area.width;
    collider->size.y = area.height;
}
