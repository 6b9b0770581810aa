/*
 * Forwards playback to one shared core, which the sequences made here refer to only weakly. Play
 * empties the tween, marks it as begun and adds it to the core, and Advance then does the
 * stepping.
 */
#include "platform/tween/tween_runner.h"

#include "platform/tween/detail/runner_core.h"
#include "platform/tween/detail/tween_core.h"

namespace engine::tween {

TweenRunner::TweenRunner() : core(std::make_shared<detail::RunnerCore>()) {}
TweenRunner::~TweenRunner() = default;

Sequence TweenRunner::CreateSequence() {
    return Sequence(core);
}

TweenHandle TweenRunner::Play(Tween tween) {
    auto playable = tween.Release("Play");
    playable->BeginPlaying();
    // Taken before the move below empties playable.
    TweenHandle handle(playable);
    core->Add(std::move(playable));
    return handle;
}

void TweenRunner::Advance(float dt) {
    core->Advance(dt);
}

std::size_t TweenRunner::ActiveCount() const {
    return core->ActiveCount();
}

void TweenRunner::KillAll() {
    core->KillAll();
}

}  // namespace engine::tween
