/*
 * Turns elapsed time into setter calls. Step keeps the time of a tween played alone, while a
 * sequence calls Update with its own. Update checks Interrupted again after user code, which may
 * have killed the tween or its sequence, and once over is set it does nothing more.
 */
#include "platform/tween/detail/tween_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::tween::detail {
namespace {

// The same angle as `degrees`, within -180..180.
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input and stays within one turn, so a single correction is
    // enough: 270 becomes -90.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f) wrapped -= 360.0f;
    if (wrapped < -180.0f) wrapped += 360.0f;
    return wrapped;
}

}  // namespace

double TweenCore::TotalDuration() const {
    // Tested before loops, so a zero duration with endless loops gives 0, not infinity.
    if (duration <= 0) return 0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * loops;
}

bool TweenCore::Interrupted(const Playable* outer) const {
    if (State() == PlayState::Ended || LinkGone()) return true;
    return outer && (outer->State() == PlayState::Ended || outer->LinkGone());
}

bool TweenCore::Update(double local, bool atEnd, const Playable* outer) {
    if (over) return true;
    if (Interrupted(outer)) {
        over = true;
        return true;
    }
    if (!started) {
        started = true;
        Invoke("getter", [this] { ReadStart(); });
        if (Interrupted(outer)) {
            over = true;
            return true;
        }
    }
    if (atEnd) {
        // Marked first, so that a Kill(true) from inside the setter cannot finish it a second time.
        over = true;
        Invoke("setter", [this] { ApplyEnd(); });
        if (onComplete && !Interrupted(outer)) Invoke("completion callback", onComplete);
        return true;
    }
    // Restart loops: each loop runs from the start value read once, when the tween started.
    const double intoLoop = local - std::floor(local / duration) * duration;
    // With a duration of 2 and local at 5, intoLoop is 1 and t is 0.5.
    const float t = std::clamp(static_cast<float>(intoLoop / duration), 0.0f, 1.0f);
    Invoke("setter", [this, t] { ApplyAt(EaseValue(ease, t)); });
    // A Kill(true) inside the setter runs a nested Update, which may have set over.
    return over;
}

void TweenCore::Step(double dt) {
    elapsed += dt;
    if (Update(elapsed, elapsed >= TotalDuration(), nullptr)) End();
}

void TweenCore::Finish() {
    // With atEnd true the loop arithmetic is skipped, so the infinite time is never used and even
    // an endless tween lands on its end value.
    Update(std::numeric_limits<double>::infinity(), true, nullptr);
}

void RotateTween::ReadStart() {
    ValueTween::ReadStart();
    if (mode == RotateMode::Shortest) {
        const Vec3 turn = end - from;
        // From 350 to 10 the turn of -340 wraps to 20, so the tween moves towards 370, and
        // ApplyEnd then sets 10.
        to = from + Vec3{WrapDegrees(turn.x), WrapDegrees(turn.y), WrapDegrees(turn.z)};
    }
}

}  // namespace engine::tween::detail
