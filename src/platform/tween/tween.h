// Tween: a value driven from its start to an end value over a duration, through a getter and a setter,
// built here and then played by a TweenRunner or placed in a Sequence. It knows no scene object; a
// SetLink token ties it to its owner's lifetime. The getter is read when the tween starts playing.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/rotate_mode.h"

namespace engine::tween {

namespace detail {
class TweenCore;
}

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

// Move-only; Play or Append consumes it. The setters return the tween for chaining, on a named tween or
// on a temporary alike. Using a moved-from tween throws std::logic_error.
class Tween {
  public:
    Tween(Tween&&) noexcept;
    Tween& operator=(Tween&&) noexcept;
    ~Tween();

    Tween& SetEase(Ease ease) &;
    Tween&& SetEase(Ease ease) && { return std::move(SetEase(ease)); }
    // Loops of the whole tween, each restarting from the start value; -1 loops without end. Default 1.
    // Throws std::invalid_argument for 0 or anything below -1.
    Tween& SetLoops(int loops) &;
    Tween&& SetLoops(int loops) && { return std::move(SetLoops(loops)); }
    // When the owner is gone at a step, the tween ends silently: no setter call, no completion. Inside a
    // sequence only this tween goes quiet; the sequence keeps its timing and its callbacks.
    Tween& SetLink(std::weak_ptr<const void> owner) &;
    Tween&& SetLink(std::weak_ptr<const void> owner) && { return std::move(SetLink(std::move(owner))); }
    // Runs once, right after the step that sets the end value (also on Kill(true)).
    Tween& OnComplete(std::function<void()> callback) &;
    Tween&& OnComplete(std::function<void()> callback) && {
        return std::move(OnComplete(std::move(callback)));
    }

  private:
    friend class TweenRunner;
    friend class Sequence;
    friend Tween To(Getter<float>, Setter<float>, float, float);
    friend Tween To(Getter<Vec3>, Setter<Vec3>, Vec3, float);
    friend Tween RotateTo(Getter<Vec3>, Setter<Vec3>, Vec3, float, RotateMode);

    explicit Tween(std::shared_ptr<detail::TweenCore> core);
    detail::TweenCore& Core(const char* operation);
    std::shared_ptr<detail::TweenCore> Release(const char* operation);

    std::shared_ptr<detail::TweenCore> core;
};

// Builders. Each throws std::invalid_argument for a missing getter or setter, or a duration that is
// negative or not finite (seconds). A zero duration sets the end value on its first step.
Tween To(Getter<float> getter, Setter<float> setter, float end, float duration);
Tween To(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 end, float duration);
// A transform's local position, moved smoothly: values are never snapped to whole units.
Tween LocalMoveTo(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 end, float duration);
// An image's alpha; red, green and blue are read afresh at each step and written back unchanged.
Tween FadeTo(Getter<Color> getter, Setter<Color> setter, float alpha, float duration);
// Euler angles in degrees, along the path the mode gives.
Tween RotateTo(Getter<Vec3> getter, Setter<Vec3> setter, Vec3 endDegrees, float duration, RotateMode mode);

}  // namespace engine::tween
