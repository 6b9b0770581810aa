// TweenHandle: a weak reference to a played tween or sequence, for the caller that may stop it later.
// Safe to use at any time: after the tween has ended or its runner is gone it is simply inactive.
#pragma once

#include <memory>
#include <utility>

namespace engine::tween {

namespace detail {
class Playable;
}

class TweenHandle {
  public:
    TweenHandle() = default;

    // Ends it; with complete, first jumps to the end (end values set, completion and callbacks run in
    // order). No-op when it is no longer active. Nothing calls back afterwards.
    void Kill(bool complete = false);
    // Played, not ended or killed, and its linked owner (if any) still there.
    bool IsActive() const;

  private:
    friend class TweenRunner;
    friend class Sequence;
    explicit TweenHandle(std::weak_ptr<detail::Playable> playable) : playable(std::move(playable)) {}

    std::weak_ptr<detail::Playable> playable;
};

}  // namespace engine::tween
