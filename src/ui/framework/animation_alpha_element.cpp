/*
 * Marks the element as an alpha fade on creation, the kind the sequence builder branches on, and
 * binds its layout fields.
 */
#include "ui/framework/animation_alpha_element.h"

#include "platform/engine/widgets/graphic.h"
#include "platform/layout/fields.h"

void AnimationAlphaElement::OnCreate() {
    animationType = ::AnimationType::Alpha;
}

void AnimationAlphaElement::Describe(layout::ComponentFields& f) {
    f.Field("target", &AnimationAlphaElement::target);
    f.Field("animationElementModel", &AnimationAlphaElement::animationElementModel);
}
