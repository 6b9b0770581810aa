/*
 * Each Advance steps the played list, drops what has ended and then takes in what callbacks added
 * meanwhile. The advancing flag tells Add and KillAll to leave the vectors' existing entries in
 * place during that walk.
 */
#include "platform/tween/detail/runner_core.h"

#include <algorithm>
#include <stdexcept>

namespace engine::tween::detail {

void RunnerCore::Add(std::shared_ptr<Playable> playable) {
    (advancing ? joining : playing).push_back(std::move(playable));
}

void RunnerCore::Advance(float dt) {
    if (advancing) {
        throw std::logic_error(
            "TweenRunner::Advance called from inside a tween callback; advance once per frame, from the "
            "engine's tween step");
    }
    // A negative or NaN dt fails the comparison and becomes 0, so time does not run backwards.
    const double step = dt > 0 ? dt : 0.0;
    advancing = true;
    // Clears the flag on an exception too; left set, it would make each later Advance throw.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{advancing};
    // Callbacks that play or kill only add to `joining` or mark a state, so `playing` holds still here.
    for (auto& p : playing) p->Advance(step);

    std::erase_if(playing, [](const std::shared_ptr<Playable>& p) {
        if (p->IsPlaying()) return false;
        // An entry that lost its owner can still be in the Playing state, so it is marked Ended
        // before being dropped.
        p->Kill(false);
        return true;
    });
    for (auto& p : joining) {
        if (p->IsPlaying()) playing.push_back(std::move(p));
    }
    joining.clear();
}

std::size_t RunnerCore::ActiveCount() const {
    auto isPlaying = [](const std::shared_ptr<Playable>& p) { return p->IsPlaying(); };
    return static_cast<std::size_t>(std::count_if(playing.begin(), playing.end(), isPlaying) +
                                    std::count_if(joining.begin(), joining.end(), isPlaying));
}

void RunnerCore::KillAll() {
    for (auto& p : playing) p->Kill(false);
    for (auto& p : joining) p->Kill(false);
    if (!advancing) {
        playing.clear();
        joining.clear();
    }
}

}  // namespace engine::tween::detail
