/*
 * Builds position and alpha tweens from animation elements and adds them to a sequence owned by
 * the caller. The four public entry points differ only in element kind and placement; two private
 * methods do the work. Each of those first puts the target into its starting state, then builds a
 * tween to the other value, and only then touches the sequence. The caller's optional is filled by
 * the first tween added, so a caller with no elements keeps it empty.
 */
#include "ui/framework/tween_controller.h"

#include <stdexcept>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/layout/fields.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_runner.h"
#include "ui/framework/animation_alpha_element.h"
#include "ui/framework/animation_position_element.h"

namespace {

// One template serves both element kinds, with the return type following what Target() points to.
// The exception names the element's object, so the broken layout entry can be found.
template <class Element>
auto& RequireTarget(Element& element) {
    if (element.Target() == nullptr)
        throw std::invalid_argument("the animation element on '" + element.Object().Path() +
                                    "' has no target");
    return *element.Target();
}

}  // namespace

// No settings of its own: every value comes from the elements.
void TweenController::Describe(layout::ComponentFields&) {}

// Shares everything with JoinPositionTween except the placement, which selects Sequence::Append
// over Sequence::Join.
void TweenController::AppendPositionTween(std::optional<Sequence>& tweenSequence,
                                          AnimationPositionElement& animationElement, bool isReverse) {
    AddPositionTween(tweenSequence, animationElement, isReverse, Placement::Append);
}

void TweenController::JoinPositionTween(std::optional<Sequence>& tweenSequence,
                                        AnimationPositionElement& animationElement, bool isReverse) {
    AddPositionTween(tweenSequence, animationElement, isReverse, Placement::Join);
}

void TweenController::AppendAlphaTween(std::optional<Sequence>& tweenSequence,
                                       AnimationAlphaElement& animationElement, bool isReverse) {
    AddAlphaTween(tweenSequence, animationElement, isReverse, Placement::Append);
}

void TweenController::JoinAlphaTween(std::optional<Sequence>& tweenSequence,
                                     AnimationAlphaElement& animationElement, bool isReverse) {
    AddAlphaTween(tweenSequence, animationElement, isReverse, Placement::Join);
}

// With a start x of -300 and an end x of 0, a forward call puts the target at -300 and returns 0;
// a reverse call puts it at 0 and returns -300. Values are local positions.
engine::Vec3 TweenController::PrepareTargetObjectPosition(AnimationPositionElement& animationElement,
                                                          bool isReverse) {
    auto& target = RequireTarget(animationElement);
    auto [from, to] = GetValuesPair(animationElement.AnimationElementModel(), isReverse);
    target.SetLocalPosition(from);
    return to;
}

// With start 0 and end 1, a forward call makes the target transparent at once and returns 1; in
// reverse it becomes opaque and 0 is returned.
float TweenController::PrepareTargetObjectAlpha(AnimationAlphaElement& animationElement, bool isReverse) {
    auto& target = RequireTarget(animationElement);
    auto [from, to] = GetValuesPair(animationElement.AnimationElementModel(), isReverse);
    target.SetAlpha(from);
    return to;
}

// The returned reference points into the caller's optional, so it must not be kept beyond a reset
// of that optional.
TweenController::Sequence& TweenController::EnsureSequence(std::optional<Sequence>& tweenSequence) {
    if (!tweenSequence) tweenSequence.emplace(Platform().tweens->CreateSequence());
    return *tweenSequence;
}

void TweenController::AddPositionTween(std::optional<Sequence>& tweenSequence,
                                       AnimationPositionElement& animationElement, bool isReverse,
                                       Placement placement) {
    // This step also checks the target, so the pointer fetched next cannot be null.
    engine::Vec3 to = PrepareTargetObjectPosition(animationElement, isReverse);
    engine::RectTransform* target = animationElement.Target();
    // Linked to the target, so that a destroyed widget is never written to.
    auto tween = engine::tween::LocalMoveTo([target] { return target->LocalPosition(); },
                                            [target](engine::Vec3 value) { target->SetLocalPosition(value); },
                                            to, animationElement.AnimationElementModel().duration)
                     .SetLink(target->Lifetime());
    // Asked for only after the steps that can throw on a missing target, so a bad element does not
    // leave an empty sequence behind in the caller's optional.
    auto& sequence = EnsureSequence(tweenSequence);
    if (placement == Placement::Append)
        sequence.Append(std::move(tween));
    else
        sequence.Join(std::move(tween));
}

void TweenController::AddAlphaTween(std::optional<Sequence>& tweenSequence,
                                    AnimationAlphaElement& animationElement, bool isReverse,
                                    Placement placement) {
    // Same order as for positions: check and prepare the target, build the tween, then create or
    // extend the sequence.
    float to = PrepareTargetObjectAlpha(animationElement, isReverse);
    engine::Image* target = animationElement.Target();
    // The accessors pass whole colours although the goal is a single alpha value.
    auto tween = engine::tween::FadeTo([target] { return target->GetColor(); },
                                       [target](engine::Color value) { target->SetColor(value); }, to,
                                       animationElement.AnimationElementModel().duration)
                     .SetLink(target->Lifetime());
    auto& sequence = EnsureSequence(tweenSequence);
    if (placement == Placement::Append)
        sequence.Append(std::move(tween));
    else
        sequence.Join(std::move(tween));
}
