// The show and hide sequence that screen views and BaseScreen build from their animation elements:
// one tween per element in list order (the same order both ways), then the owner's "buttons free"
// callback, then the completion callback. Elements that cannot be animated are logged and skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/tween/sequence.h"

class TweenController;
class BaseAnimationElement;
class AnimationPositionElement;
class AnimationAlphaElement;

// The per-element steps: Join joins the element's tween, Append appends it, any other mode adds nothing.
void ProcessPositionAnimation(TweenController& tweenController, AnimationPositionElement& element,
                              std::optional<engine::tween::Sequence>& sequence, bool isReverse);
void ProcessAlphaAnimation(TweenController& tweenController, AnimationAlphaElement& element,
                           std::optional<engine::tween::Sequence>& sequence, bool isReverse);

// Builds the sequence and plays it forward. `owner` is the lifetime of the component the callbacks
// belong to: once it is gone the sequence ends without calling them.
void StartAnimationSequence(TweenController& tweenController,
                            const std::vector<BaseAnimationElement*>& elements, bool isReverse,
                            std::function<void()> releaseButtons, std::function<void()> onFinish,
                            std::weak_ptr<const void> owner);
