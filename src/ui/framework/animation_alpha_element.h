// AnimationAlphaElement: fades an image's alpha (0 to 1) between the two values of its model; red,
// green and blue stay as they are. It only describes the fade; the tween controller plays it.
#pragma once

#include "ui/framework/base_animation_element.h"
#include "ui/framework/base_animation_element_model.h"

namespace engine {
class Image;
}
namespace layout {
class ComponentFields;
}

class AnimationAlphaElement : public BaseAnimationElement {
  public:
    engine::Image* target = nullptr;                         // set by the layout
    BaseAnimationElementModel<float> animationElementModel;  // set by the layout

    engine::Image* Target() const { return target; }
    const BaseAnimationElementModel<float>& AnimationElementModel() const { return animationElementModel; }

    void OnCreate() override;

    static void Describe(layout::ComponentFields& f);
};
