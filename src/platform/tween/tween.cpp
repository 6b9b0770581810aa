/*
 * Builds tweens around a shared core and controls who may still change them. The builders check
 * their arguments, then wrap getter, setter, end value and duration in a value or rotation core.
 * The setters reach that core through Core(), and Release() hands it to a runner or sequence,
 * after which a further setter call throws.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/tween/detail/tween_core.h"

namespace engine::tween {
namespace {

// Runs before a builder moves its functions away, while an empty one can still be told from a
// filled one. The builder's name is passed in so that the message names the call that failed.
template <class G, class S>
void CheckBuild(const char* builder, const G& getter, const S& setter, float duration) {
    if (!getter || !setter) {
        throw std::invalid_argument(std::string("tween::") + builder + " needs both a getter and a setter");
    }
    // The sign test alone would let NaN through, since NaN < 0 is false, and would accept
    // infinity; 0 passes both tests.
    if (!std::isfinite(duration) || duration < 0) {
        throw std::invalid_argument(std::string("tween::") + builder +
                                    ": duration must be a finite number of seconds, 0 or more; got " +
                                    std::to_string(duration));
    }
}

}  // namespace

Tween::Tween(std::shared_ptr<detail::TweenCore> core) : core(std::move(core)) {}
Tween::Tween(Tween&&) noexcept = default;
Tween& Tween::operator=(Tween&&) noexcept = default;
Tween::~Tween() = default;

detail::TweenCore& Tween::Core(const char* operation) {
    if (!core) {
        throw std::logic_error(std::string("Tween::") + operation +
                               " on a tween already played or added to a sequence; build a new one");
    }
    return *core;
}

// Core() is called for its null check. Moving the shared_ptr out leaves the member null, which is
// what makes the next Core() or Release() throw.
std::shared_ptr<detail::TweenCore> Tween::Release(const char* operation) {
    Core(operation);
    return std::move(core);
}

Tween& Tween::SetEase(Ease ease) & {
    Core("SetEase").SetEase(ease);
    return *this;
}

Tween& Tween::SetLoops(int loops) & {
    // Checked before Core(), so a bad count on an already released tween throws
    // std::invalid_argument, not std::logic_error.
    if (loops == 0 || loops < -1) {
        throw std::invalid_argument("Tween::SetLoops: loops must be 1 or more, or -1 for endless; got " +
                                    std::to_string(loops));
    }
    Core("SetLoops").SetLoops(loops);
    return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> owner) & {
    Core("SetLink").SetLink(std::move(owner));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) & {
    Core("OnComplete").SetOnComplete(std::move(callback));
    return *this;
}

Tween To(Getter<float> getter, Setter<float> setter, float end, float duration) {
    CheckBuild("To", getter, setter, duration);
    return Tween(
        std::make_shared<detail::ValueTween<float>>(std::move(getter), std::move(setter), end, duration));
}

Tween To(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 end, float duration) {
    CheckBuild("To", getter, setter, duration);
    return Tween(
        std::make_shared<detail::ValueTween<Vec3>>(std::move(getter), std::move(setter), end, duration));
}

Tween LocalMoveTo(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 end, float duration) {
    // To checks the same things again; checking here first makes the message name LocalMoveTo.
    CheckBuild("LocalMoveTo", getter, setter, duration);
    return To(std::move(getter), std::move(setter), end, duration);
}

Tween FadeTo(Getter<Color> getter, Setter<Color> setter, float alpha, float duration) {
    // This check cannot be left to To: the lambdas built below are never empty, so To would not
    // notice a missing getter or setter inside them.
    CheckBuild("FadeTo", getter, setter, duration);
    // The getter is copied, not moved, because the writer below needs it as well.
    auto readAlpha = [getter] { return getter().a; };
    // Reading the colour at each step keeps a tint that someone else changes meanwhile.
    auto writeAlpha = [getter, setter](float a) {
        Color color = getter();
        color.a = a;
        setter(color);
    };
    return To(std::move(readAlpha), std::move(writeAlpha), alpha, duration);
}

Tween RotateTo(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 endDegrees, float duration, RotateMode mode) {
    CheckBuild("RotateTo", getter, setter, duration);
    return Tween(std::make_shared<detail::RotateTween>(std::move(getter), std::move(setter), endDegrees,
                                                       duration, mode));
}

}  // namespace engine::tween
