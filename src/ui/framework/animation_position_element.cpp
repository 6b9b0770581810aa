/*
 * Marks the element as a position move on creation and binds the target and model under the names
 * used in layouts.
 */
#include "ui/framework/animation_position_element.h"

#include "platform/engine/widgets/rect_transform.h"
#include "platform/layout/fields.h"

void AnimationPositionElement::OnCreate() {
    animationType = ::AnimationType::Position;
}

void AnimationPositionElement::Describe(layout::ComponentFields& f) {
    f.Field("target", &AnimationPositionElement::target);
    f.Field("animationElementModel", &AnimationPositionElement::animationElementModel);
}
