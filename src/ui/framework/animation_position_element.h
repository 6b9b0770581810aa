// AnimationPositionElement: moves a widget's local position between the two values of its model.
// It only describes the motion; the tween controller builds and plays it.
#pragma once

#include "platform/engine/math.h"
#include "ui/framework/base_animation_element.h"
#include "ui/framework/base_animation_element_model.h"

namespace engine {
class RectTransform;
}
namespace layout {
class ComponentFields;
}

class AnimationPositionElement : public BaseAnimationElement {
  public:
    engine::RectTransform* target = nullptr;                        // set by the layout
    BaseAnimationElementModel<engine::Vec3> animationElementModel;  // set by the layout

    engine::RectTransform* Target() const { return target; }
    const BaseAnimationElementModel<engine::Vec3>& AnimationElementModel() const {
        return animationElementModel;
    }

    void OnCreate() override;

    static void Describe(layout::ComponentFields& f);
};
