/*
 * Collects tweens and callbacks in a core until Play moves that core to the runner. The builder
 * calls go through Core(), which rejects a played or moved-from sequence, and Append and Join take
 * the core out of the tween they are given. The runner is held weakly, so a waiting sequence does
 * not keep it alive.
 */
#include "platform/tween/sequence.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/tween/detail/runner_core.h"
#include "platform/tween/detail/sequence_core.h"

namespace engine::tween {

Sequence::Sequence(std::weak_ptr<detail::RunnerCore> runner)
    : core(std::make_shared<detail::SequenceCore>()), runner(std::move(runner)) {}
Sequence::Sequence(Sequence&&) noexcept = default;
Sequence& Sequence::operator=(Sequence&&) noexcept = default;
Sequence::~Sequence() = default;

detail::SequenceCore& Sequence::Core(const char* operation) {
    // Tested before the null check: Play also empties core, and a played sequence would otherwise
    // be reported as moved-from.
    if (played) {
        throw std::logic_error(std::string("Sequence::") + operation +
                               " after Play(): a played sequence cannot change; build a new one");
    }
    if (!core) {
        throw std::logic_error(std::string("Sequence::") + operation +
                               " on a moved-from sequence; use the one it was moved to");
    }
    return *core;
}

Sequence& Sequence::Append(Tween tween) {
    auto& sequence = Core("Append");
    sequence.Append(tween.Release("Append"));
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    auto& sequence = Core("Join");
    sequence.Join(tween.Release("Join"));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto& sequence = Core("AppendCallback");
    if (!callback) throw std::invalid_argument("Sequence::AppendCallback needs a callback; got an empty one");
    sequence.AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::SetLink(std::weak_ptr<const void> owner) {
    Core("SetLink").SetLink(std::move(owner));
    return *this;
}

TweenHandle Sequence::Play() {
    // Called only for its checks; the reference is not needed.
    Core("Play");
    // Set before the runner is looked up, so the sequence is spent even when the runner is gone.
    played = true;
    auto playable = std::move(core);
    auto owner = runner.lock();
    if (!owner) {
        Log::Warning("Tween sequence played after its runner was destroyed; nothing runs");
        return {};
    }
    playable->BeginPlaying();
    // Made before the move below, which leaves playable null.
    TweenHandle handle(playable);
    owner->Add(std::move(playable));
    return handle;
}

}  // namespace engine::tween
