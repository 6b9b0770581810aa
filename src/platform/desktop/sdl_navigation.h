// SdlNavigation: turns keys and game controllers into the app's navigation: Tab / Shift+Tab, the
// arrows (the keypad's too, while Num Lock is off), Enter and Space on the keyboard, and its digits
// (which only the rating card uses), and Ctrl+Q to quit; the d-pad, the
// left stick, A and B on any controller (SDL's game controller API), opened as it is plugged in and closed as
// it is pulled out. Escape, the platform's back key and B are the back key. A d-pad button or the stick held
// in one direction moves again after a moment and then steadily, as a held arrow key does. It only
// translates: where actions go is the host's.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/input.h"

namespace desktop {

struct NavigationAction {
    bool back = false;                  // the back key
    std::optional<engine::NavKey> key;  // otherwise a navigation key, if any
    std::optional<int> digit;           // or a digit key, 0 to 9 (the rating card's stars)
    bool quit = false;                  // or Ctrl+Q: the app ends, as on the window's close button
};

class SdlNavigation {
public:
    // Starts SDL's game controller part (after SDL itself), or, without `startControllers`, at
    // StartControllers; without it the keyboard still works.
    explicit SdlNavigation(bool startControllers = true);
    ~SdlNavigation();
    SdlNavigation(const SdlNavigation&) = delete;
    SdlNavigation& operator=(const SdlNavigation&) = delete;

    // Starts the game controller part if it has not been (about a millisecond and a half, most of it
    // reading SDL's list of known controllers): the window does it once its first frame is up.
    // Controllers already plugged in are announced then, as at any start.
    void StartControllers();

    // What the event asks for (nothing for events that are not keys or controllers); opens and
    // closes controllers on their device events.
    NavigationAction Translate(const SDL_Event& event);

    // The moves that directions held on a controller make by `nowMs` (SDL's tick count): the first
    // kRepeatDelayMs after the press, then one every kRepeatIntervalMs. Asked once a frame.
    std::vector<engine::NavKey> Repeats(std::uint32_t nowMs);
    // Forgets every held direction (the window lost the input: their releases may never come).
    void ReleaseAll() { held_.clear(); }
    // Whether a held direction will repeat (Repeats must then be asked every frame).
    bool Holding() const { return !held_.empty(); }

    std::size_t Controllers() const { return controllers_.size(); }

    static constexpr std::uint32_t kRepeatDelayMs = 400;
    static constexpr std::uint32_t kRepeatIntervalMs = 120;

private:
    NavigationAction Stick(const SDL_ControllerAxisEvent& axis);
    void Hold(SDL_JoystickID controller, int source, engine::NavKey key, std::uint32_t pressedMs);
    void Release(SDL_JoystickID controller, int source);

    struct Held {
        engine::NavKey key;
        std::uint32_t dueMs;
    };

    bool subsystem_ = false;
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // Where each controller's stick axes point now: -1, 0 or 1; a move is one step per push.
    std::map<std::pair<SDL_JoystickID, int>, int> stick_;
    // The directions held now, by controller and source (a d-pad button, or a stick axis), with the
    // time of their next move.
    std::map<std::pair<SDL_JoystickID, int>, Held> held_;
};

}  // namespace desktop
