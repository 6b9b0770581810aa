#include "platform/desktop/loop_wake.h"

namespace desktop {

LoopWake::LoopWake() : type_(SDL_RegisterEvents(1)) {}

void LoopWake::Wake() {
    if (!Usable() || pending_.exchange(true)) return;
    SDL_Event event{};
    event.type = type_;
    // A full queue (or SDL ended) keeps no event: the next wake-up tries again.
    if (SDL_PushEvent(&event) != 1) pending_ = false;
}

bool LoopWake::Heard(const SDL_Event& event) {
    if (!Usable() || event.type != type_) return false;
    pending_ = false;
    return true;
}

}  // namespace desktop
