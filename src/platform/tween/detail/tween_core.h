// TweenCore: one tween's timing (duration, loops, easing) and its completion; ValueTween and RotateTween
// add the value they drive through a getter and a setter. The start value is read when the tween starts
// playing, never when it is built; the last step sets exactly the end value.
#pragma once

#include <functional>
#include <utility>

#include "platform/engine/math.h"
#include "platform/tween/detail/playable.h"
#include "platform/tween/ease.h"
#include "platform/tween/rotate_mode.h"

namespace engine::tween::detail {

class TweenCore : public Playable {
  public:
    explicit TweenCore(float duration) : duration(duration) {}

    void SetEase(Ease value) { ease = value; }
    void SetLoops(int value) { loops = value; }
    void SetOnComplete(std::function<void()> callback) { onComplete = std::move(callback); }

    // Duration times loops; infinite for endless loops; 0 for a zero duration, whatever the loops.
    double TotalDuration() const;

    // Drives the tween to `local` seconds after it started playing; `atEnd` sets the end value and runs the
    // completion. `outer` is the sequence that holds it, if any; its end or lost owner silences the tween.
    // Returns true once the tween has nothing left to do.
    bool Update(double local, bool atEnd, const Playable* outer);

  protected:
    void Step(double dt) override;
    void Finish() override;
    const char* Kind() const override { return "tween"; }

    virtual void ReadStart() = 0;
    virtual void ApplyAt(float eased) = 0;
    virtual void ApplyEnd() = 0;

  private:
    bool Interrupted(const Playable* outer) const;

    float duration;
    int loops = 1;
    Ease ease = kDefaultEase;
    std::function<void()> onComplete;
    double elapsed = 0;
    bool started = false;
    bool over = false;
};

template <class T>
class ValueTween : public TweenCore {
  public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : TweenCore(duration), getter(std::move(getter)), setter(std::move(setter)), end(end) {}

  protected:
    void ReadStart() override {
        from = getter();
        to = end;
    }
    void ApplyAt(float eased) override { setter(Lerp(from, to, eased)); }
    void ApplyEnd() override { setter(end); }

    std::function<T()> getter;
    std::function<void(T)> setter;
    T end;
    T from{};
    // What the tween moves towards; a rotation may reach `end` by another way round.
    T to{};
};

class RotateTween : public ValueTween<Vec3> {
  public:
    RotateTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end, float duration,
                RotateMode mode)
        : ValueTween(std::move(getter), std::move(setter), end, duration), mode(mode) {}

  protected:
    void ReadStart() override;

  private:
    RotateMode mode;
};

}  // namespace engine::tween::detail
