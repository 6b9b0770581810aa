// RunnerCore: the list of played tweens and sequences behind a TweenRunner, shared so that a Sequence
// being built can find its runner, or learn that it is gone. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/tween/detail/playable.h"

namespace engine::tween::detail {

class RunnerCore {
  public:
    RunnerCore() = default;
    RunnerCore(const RunnerCore&) = delete;
    RunnerCore& operator=(const RunnerCore&) = delete;
    ~RunnerCore() { KillAll(); }

    // Played during Advance (from a callback), it gets its first step on the next Advance.
    void Add(std::shared_ptr<Playable> playable);
    void Advance(float dt);
    std::size_t ActiveCount() const;
    void KillAll();

  private:
    std::vector<std::shared_ptr<Playable>> playing;
    std::vector<std::shared_ptr<Playable>> joining;
    bool advancing = false;
};

}  // namespace engine::tween::detail
