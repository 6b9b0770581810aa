/*
 * Ties a collider to its object's rectangle through plain pointers that own neither.
 */
#include "ads/overlappable_item.h"

#include "platform/engine/game_object.h"
#include "platform/engine/widgets/canvas_group.h"

OverlappableItem::OverlappableItem(engine::BoxCollider& collider)
    : itemTrans(collider.Object().Rect()), itemCollider(&collider) {}
