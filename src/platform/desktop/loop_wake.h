// LoopWake: how another thread ends the window's wait for events. Wake() may be called from any
// thread and puts one SDL user event on the queue (SDL_PushEvent is thread-safe and ends an
// SDL_WaitEventTimeout under way); wake-ups before the loop has heard the last one make no more events.
// The loop takes the event with Heard() before it runs a frame, so a change made after that wakes it again.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>

namespace desktop {

class LoopWake {
public:
    LoopWake();
    LoopWake(const LoopWake&) = delete;
    LoopWake& operator=(const LoopWake&) = delete;

    // False when SDL had no user event type left: nothing can wake the loop, which must not sleep.
    bool Usable() const { return type_ != static_cast<Uint32>(-1); }
    void Wake();
    // Whether the event is the wake-up (and, if so, the next Wake makes a new event).
    bool Heard(const SDL_Event& event);

private:
    Uint32 type_;
    std::atomic<bool> pending_{false};
};

}  // namespace desktop
