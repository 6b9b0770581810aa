/*
 * Locks the weak reference for each call, which keeps the playable alive meanwhile; an expired or
 * default handle does nothing.
 */
#include "platform/tween/tween_handle.h"

#include "platform/tween/detail/playable.h"

namespace engine::tween {

void TweenHandle::Kill(bool complete) {
    if (auto p = playable.lock()) p->Kill(complete);
}

bool TweenHandle::IsActive() const {
    auto p = playable.lock();
    return p && p->IsPlaying();
}

}  // namespace engine::tween
