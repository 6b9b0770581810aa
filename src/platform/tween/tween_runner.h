// TweenRunner: owns every played tween and sequence of one app instance and steps them once per frame,
// from the engine's tween step. An exception from a getter, setter or callback ends only the tween or
// sequence it came from, with an error line in the debug log. Main thread only; no global state.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_handle.h"

namespace engine::tween {

namespace detail {
class RunnerCore;
}

class TweenRunner {
  public:
    TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;
    // Ends everything silently; handles and unplayed sequences outlive it safely.
    ~TweenRunner();

    Sequence CreateSequence();
    // The tween's first step comes with the next Advance; played from inside a callback, with the one after.
    TweenHandle Play(Tween tween);

    // One frame: dt seconds (negative counts as 0). Accumulated in double, so that item boundaries fall on
    // the frame whose summed time reaches them. Throws std::logic_error when called from a callback.
    void Advance(float dt);
    // Tweens and sequences played and not yet ended (a sequence counts once, whatever it holds).
    std::size_t ActiveCount() const;
    // Ends everything silently: no setter calls, no callbacks.
    void KillAll();

  private:
    std::shared_ptr<detail::RunnerCore> core;
};

}  // namespace engine::tween
