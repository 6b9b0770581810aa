// Sequence: a timeline of tweens and callbacks, played once and then owned by the tween runner.
// Append places an item when everything before it has ended; Join starts it with the item added last.
// Callbacks run exactly once, when the playhead passes them, even if one frame jumps over several.
// Not modifiable after Play(). Never calls back after Kill().
#pragma once

#include <functional>
#include <memory>

#include "platform/tween/tween.h"
#include "platform/tween/tween_handle.h"

namespace engine::tween {

namespace detail {
class RunnerCore;
class SequenceCore;
}  // namespace detail

// Made by TweenRunner::CreateSequence. Move-only. Changing it after Play(), playing it twice or using a
// moved-from sequence throws std::logic_error.
class Sequence {
  public:
    Sequence(Sequence&&) noexcept;
    Sequence& operator=(Sequence&&) noexcept;
    ~Sequence();

    // An endless tween never ends its part of the timeline: what comes after it runs only on Kill(true).
    Sequence& Append(Tween tween);
    // Starts with the item added just before (a tween or a callback); on an empty sequence, at the start.
    Sequence& Join(Tween tween);
    Sequence& AppendCallback(std::function<void()> callback);
    // When the owner is gone at a step, the whole sequence ends silently: no setter calls, no callbacks.
    Sequence& SetLink(std::weak_ptr<const void> owner);

    // Hands the sequence to its runner; the first step comes with the runner's next Advance, so even an
    // empty sequence runs its callbacks there and never inside Play. A runner that is gone runs nothing
    // (logged as a warning) and the handle is inactive. Keep the handle only to kill it later.
    TweenHandle Play();

  private:
    friend class TweenRunner;
    explicit Sequence(std::weak_ptr<detail::RunnerCore> runner);
    detail::SequenceCore& Core(const char* operation);

    std::shared_ptr<detail::SequenceCore> core;
    std::weak_ptr<detail::RunnerCore> runner;
    bool played = false;
};

}  // namespace engine::tween
