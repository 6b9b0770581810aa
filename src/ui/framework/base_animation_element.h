// BaseAnimationElement: one step of a screen's show and hide sequence, placed on or near the widget
// it animates. The concrete element sets its kind when its object is created; before that the kind
// reads as Position, so a sequence must only use elements whose objects have been created.
#pragma once

#include "platform/engine/component.h"
#include "ui/framework/animation_type.h"

class BaseAnimationElement : public engine::Component {
  public:
    ::AnimationType AnimationType() const { return animationType; }

  protected:
    ::AnimationType animationType = ::AnimationType::Position;
};
