/*
 * Turns a list of animation elements into one tween sequence and starts it. Each element's kind
 * picks a branch, Animatable confirms its class and target, and the Process functions join or
 * append its tween as the model's mode says. The callbacks follow the last element, and the owner
 * link is set before Play.
 */
#include "ui/framework/animation_sequence.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/tween/tween_runner.h"
#include "ui/framework/animation_alpha_element.h"
#include "ui/framework/animation_position_element.h"
#include "ui/framework/tween_controller.h"

namespace {

// An element whose class does not match its kind, or that has no target, cannot be animated.
template <class Element>
Element* Animatable(BaseAnimationElement& element) {
    // The kind is only a value in the base class, so the cast checks the object's real class and
    // gives null on a mismatch.
    auto* typed = dynamic_cast<Element*>(&element);
    if (typed != nullptr && typed->Target() != nullptr) return typed;
    engine::Log::Error("Animation element on " + element.Object().Path() +
                       (typed == nullptr ? " does not match its animation type" : " has no target") +
                       "; it is left out of the sequence");
    return nullptr;
}

}  // namespace

void ProcessPositionAnimation(TweenController& tweenController, AnimationPositionElement& element,
                              std::optional<engine::tween::Sequence>& sequence, bool isReverse) {
    switch (element.AnimationElementModel().animationMode) {
        case AnimationMode::Join:
            tweenController.JoinPositionTween(sequence, element, isReverse);
            break;
        case AnimationMode::Append:
            tweenController.AppendPositionTween(sequence, element, isReverse);
            break;
    }
}

void ProcessAlphaAnimation(TweenController& tweenController, AnimationAlphaElement& element,
                           std::optional<engine::tween::Sequence>& sequence, bool isReverse) {
    switch (element.AnimationElementModel().animationMode) {
        case AnimationMode::Join:
            tweenController.JoinAlphaTween(sequence, element, isReverse);
            break;
        case AnimationMode::Append:
            tweenController.AppendAlphaTween(sequence, element, isReverse);
            break;
    }
}

void StartAnimationSequence(TweenController& tweenController,
                            const std::vector<BaseAnimationElement*>& elements, bool isReverse,
                            std::function<void()> releaseButtons, std::function<void()> onFinish,
                            std::weak_ptr<const void> owner) {
    // Created before the loop, so a list with no usable element still gives a sequence that runs
    // the callbacks.
    std::optional<engine::tween::Sequence> sequence(tweenController.Platform().tweens->CreateSequence());
    for (auto* element : elements) {
        if (element == nullptr) {
            engine::Log::Error("An empty animation element is left out of the sequence");
            continue;
        }
        // Any kind other than Alpha takes the position branch. An alpha element whose OnCreate has
        // not run still reads Position, fails the cast there and is logged, not animated.
        if (element->AnimationType() == AnimationType::Alpha) {
            if (auto* alpha = Animatable<AnimationAlphaElement>(*element))
                ProcessAlphaAnimation(tweenController, *alpha, sequence, isReverse);
        } else if (auto* position = Animatable<AnimationPositionElement>(*element)) {
            ProcessPositionAnimation(tweenController, *position, sequence, isReverse);
        }
    }
    // Appended after the loop, so it waits for the tweens: with two 0.5 second elements it is due
    // at 1.0 if both append, at 0.5 if the second joins. It must not be empty, as AppendCallback
    // throws on an empty function.
    sequence->AppendCallback(std::move(releaseButtons));
    // Optional, so it is tested first; BaseScreen::Show passes nullptr. Placed after the release,
    // it finds the buttons already free.
    if (onFinish) sequence->AppendCallback(std::move(onFinish));
    // Must come before Play, after which SetLink throws.
    sequence->SetLink(std::move(owner));
    // The handle is dropped: the runner owns the sequence from here, and the link ends it if the
    // owner goes.
    sequence->Play();
}
