/*
 * Advance and Kill act only while the state is Playing, and a CallbackFailure from Step or Finish
 * ends the playable through Fail.
 */
#include "platform/tween/detail/playable.h"

#include "platform/engine/log.h"

namespace engine::tween::detail {

void Playable::SetLink(std::weak_ptr<const void> owner) {
    link = std::move(owner);
    linked = true;
}

void Playable::Advance(double dt) {
    if (state != PlayState::Playing) return;
    if (LinkGone()) {
        End();
        return;
    }
    try {
        Step(dt);
    } catch (const CallbackFailure& failure) {
        Fail(failure);
    }
}

void Playable::Kill(bool complete) {
    if (state != PlayState::Playing) return;
    if (!complete || LinkGone()) {
        End();
        return;
    }
    try {
        // The state is still Playing here, so a Kill from inside a callback takes effect instead
        // of being ignored.
        Finish();
    } catch (const CallbackFailure& failure) {
        Fail(failure);
        return;
    }
    End();
}

void Playable::Fail(const CallbackFailure& failure) {
    End();
    Log::Error(std::string("Tween error, ") + Kind() + " ended: " + failure.what);
}

}  // namespace engine::tween::detail
