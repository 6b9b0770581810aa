// TweenController: the shared service that turns one animation element into one tween of a sequence.
// Preparing a tween sets the element's target to the tween's first value at once, so every element
// jumps to its starting state when a sequence is built. It keeps no handle to what it builds.
#pragma once

#include <optional>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/tween/sequence.h"
#include "ui/framework/base_animation_element_model.h"

class AnimationPositionElement;
class AnimationAlphaElement;

namespace layout {
class ComponentFields;
}

// The scene's tween runner needs no set-up, so this service has no first-frame work of its own.
class TweenController : public engine::Component {
  public:
    using Sequence = engine::tween::Sequence;

    // Each adds one tween of the element's target to `tweenSequence`, creating the sequence when it
    // holds none. Throws std::invalid_argument for an element without a target.
    void AppendPositionTween(std::optional<Sequence>& tweenSequence,
                             AnimationPositionElement& animationElement, bool isReverse);
    void JoinPositionTween(std::optional<Sequence>& tweenSequence, AnimationPositionElement& animationElement,
                           bool isReverse);
    void AppendAlphaTween(std::optional<Sequence>& tweenSequence, AnimationAlphaElement& animationElement,
                          bool isReverse);
    void JoinAlphaTween(std::optional<Sequence>& tweenSequence, AnimationAlphaElement& animationElement,
                        bool isReverse);

    // Sets the target to the first value of the pair and returns the second.
    engine::Vec3 PrepareTargetObjectPosition(AnimationPositionElement& animationElement, bool isReverse);
    float PrepareTargetObjectAlpha(AnimationAlphaElement& animationElement, bool isReverse);

    // (from, to): (start, end) forward, (end, start) in reverse.
    template <class T>
    static std::pair<T, T> GetValuesPair(const BaseAnimationElementModel<T>& animationElementModel,
                                         bool isReverse) {
        if (isReverse) return {animationElementModel.endValue, animationElementModel.startValue};
        return {animationElementModel.startValue, animationElementModel.endValue};
    }

    static void Describe(layout::ComponentFields& f);

  private:
    enum class Placement { Append, Join };
    void AddPositionTween(std::optional<Sequence>& tweenSequence, AnimationPositionElement& animationElement,
                          bool isReverse, Placement placement);
    void AddAlphaTween(std::optional<Sequence>& tweenSequence, AnimationAlphaElement& animationElement,
                       bool isReverse, Placement placement);
    Sequence& EnsureSequence(std::optional<Sequence>& tweenSequence);
};
