// SdlNavigation: turns keys and game controllers into the app's navigation: Tab / Shift+Tab, the
// arrows, Enter and Space on the keyboard; the d-pad, the left stick, A and B on any controller
// (SDL's game controller API), opened as it is plugged in and closed as it is pulled out. Escape,
// the platform's back key and B are the back key. It only translates: where actions go is the host's.
#pragma once

#include <SDL2/SDL.h>

#include <map>
#include <optional>
#include <utility>

#include "platform/engine/input.h"

namespace desktop {

struct NavigationAction {
    bool back = false;                  // the back key
    std::optional<engine::NavKey> key;  // otherwise a navigation key, if any
};

class SdlNavigation {
public:
    // Starts SDL's game controller part (after SDL itself); without it the keyboard still works.
    SdlNavigation();
    ~SdlNavigation();
    SdlNavigation(const SdlNavigation&) = delete;
    SdlNavigation& operator=(const SdlNavigation&) = delete;

    // What the event asks for (nothing for events that are not keys or controllers); opens and
    // closes controllers on their device events.
    NavigationAction Translate(const SDL_Event& event);

    std::size_t Controllers() const { return controllers_.size(); }

private:
    NavigationAction Stick(const SDL_ControllerAxisEvent& axis);

    bool subsystem_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // Where each controller's stick axes point now: -1, 0 or 1; a move is one step per push.
    std::map<std::pair<SDL_JoystickID, int>, int> stick_;
};

}  // namespace desktop
