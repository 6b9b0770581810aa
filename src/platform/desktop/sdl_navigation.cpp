#include "platform/desktop/sdl_navigation.h"

#include <string>

#include "platform/engine/log.h"

namespace desktop {

namespace {

using engine::NavKey;

// A stick counts as pushed past this much of its travel and as let go below the second figure, so
// that a stick resting near the threshold does not step again and again.
constexpr int kPushed = 16000;
constexpr int kReleased = 8000;

NavigationAction Key(NavKey key) {
    return {false, key, std::nullopt};
}
constexpr NavigationAction kBack{true, std::nullopt, std::nullopt};

// The digit of the main row's digit keys, or of the keypad's while Num Lock is on.
std::optional<int> Digit(SDL_Keycode key, bool numLock) {
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<int>(key - SDLK_0);
    if (!numLock) return std::nullopt;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<int>(key - SDLK_KP_1) + 1;
    if (key == SDLK_KP_0) return 0;
    return std::nullopt;
}

// While Num Lock is off the keypad's 8, 2, 4 and 6 are its arrows, as their second labels say (SDL
// names the keys by their digits either way).
std::optional<NavKey> KeypadArrow(SDL_Keycode key) {
    switch (key) {
        case SDLK_KP_8:
            return NavKey::Up;
        case SDLK_KP_2:
            return NavKey::Down;
        case SDLK_KP_4:
            return NavKey::Left;
        case SDLK_KP_6:
            return NavKey::Right;
        default:
            return std::nullopt;
    }
}

NavigationAction Keyboard(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_ESCAPE || key.keysym.scancode == SDL_SCANCODE_AC_BACK)
        return key.repeat ? NavigationAction{} : kBack;
    if (key.keysym.sym == SDLK_q && (key.keysym.mod & KMOD_CTRL) != 0) {
        NavigationAction quit;
        quit.quit = !key.repeat;
        return quit;
    }
    const bool numLock = (key.keysym.mod & KMOD_NUM) != 0;
    if (auto arrow = KeypadArrow(key.keysym.sym); arrow && !numLock) return Key(*arrow);
    switch (key.keysym.sym) {
        case SDLK_TAB:
            return Key((key.keysym.mod & KMOD_SHIFT) ? NavKey::Previous : NavKey::Next);
        case SDLK_UP:
            return Key(NavKey::Up);
        case SDLK_DOWN:
            return Key(NavKey::Down);
        case SDLK_LEFT:
            return Key(NavKey::Left);
        case SDLK_RIGHT:
            return Key(NavKey::Right);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            // Held down, it would press the same button again and again.
            return key.repeat ? NavigationAction{} : Key(NavKey::Activate);
        default:
            if (key.repeat) return {};
            return {false, std::nullopt, Digit(key.keysym.sym, numLock)};
    }
}

bool IsDirection(std::uint8_t button) {
    return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
           button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

// Stick axes are held apart from the buttons of the same number.
constexpr int kStickSource = 1000;

// Whether tick a has come by tick b, across the 32-bit tick count's wrap.
bool Reached(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(b - a) >= 0;
}

NavigationAction ControllerButton(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key(NavKey::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key(NavKey::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key(NavKey::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key(NavKey::Right);
        case SDL_CONTROLLER_BUTTON_A:
            return Key(NavKey::Activate);
        case SDL_CONTROLLER_BUTTON_B:
            return kBack;
        default:
            return {};
    }
}

}  // namespace

SdlNavigation::SdlNavigation(bool startControllers) {
    if (startControllers) StartControllers();
}

void SdlNavigation::StartControllers() {
    if (started_) return;
    started_ = true;
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem_)
        engine::Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
}

// Controllers are closed first, while the subsystem they belong to is still running.
SdlNavigation::~SdlNavigation() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

NavigationAction SdlNavigation::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            return Keyboard(event.key);
        case SDL_CONTROLLERDEVICEADDED: {
            // Controllers already plugged in when the app starts arrive this way too.
            if (!subsystem_) return {};
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) {
                engine::Log::Warning(std::string("Cannot open a game controller: ") + SDL_GetError());
                return {};
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (!controllers_.emplace(id, controller).second) SDL_GameControllerClose(controller);
            return {};
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const SDL_JoystickID id = event.cdevice.which;
            if (auto it = controllers_.find(id); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            std::erase_if(stick_, [id](const auto& entry) { return entry.first.first == id; });
            std::erase_if(held_, [id](const auto& entry) { return entry.first.first == id; });
            return {};
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const NavigationAction action = ControllerButton(event.cbutton.button);
            if (action.key && IsDirection(event.cbutton.button))
                Hold(event.cbutton.which, event.cbutton.button, *action.key, event.cbutton.timestamp);
            return action;
        }
        case SDL_CONTROLLERBUTTONUP:
            Release(event.cbutton.which, event.cbutton.button);
            return {};
        case SDL_CONTROLLERAXISMOTION:
            return Stick(event.caxis);
        default:
            return {};
    }
}

NavigationAction SdlNavigation::Stick(const SDL_ControllerAxisEvent& axis) {
    if (axis.axis != SDL_CONTROLLER_AXIS_LEFTX && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return {};
    int& state = stick_[{axis.which, axis.axis}];
    const int value = axis.value;
    const int was = state;
    if (value >= kPushed)
        state = 1;
    else if (value <= -kPushed)
        state = -1;
    else if (value > -kReleased && value < kReleased)
        state = 0;
    if (state == was) return {};
    if (state == 0) {
        Release(axis.which, kStickSource + axis.axis);
        return {};
    }
    // SDL's y axis points down, as the screen's rows do.
    const NavKey key = axis.axis == SDL_CONTROLLER_AXIS_LEFTX ? (state > 0 ? NavKey::Right : NavKey::Left)
                                                              : (state > 0 ? NavKey::Down : NavKey::Up);
    Hold(axis.which, kStickSource + axis.axis, key, axis.timestamp);
    return Key(key);
}

void SdlNavigation::Hold(SDL_JoystickID controller, int source, NavKey key, std::uint32_t pressedMs) {
    held_[{controller, source}] = Held{key, pressedMs + kRepeatDelayMs};
}

void SdlNavigation::Release(SDL_JoystickID controller, int source) {
    held_.erase({controller, source});
}

std::vector<NavKey> SdlNavigation::Repeats(std::uint32_t nowMs) {
    std::vector<NavKey> keys;
    for (auto& [source, held] : held_) {
        if (!Reached(held.dueMs, nowMs)) continue;
        keys.push_back(held.key);
        // One move a frame at most: a frame that came late does not make up for the moves missed.
        held.dueMs += kRepeatIntervalMs;
        if (Reached(held.dueMs, nowMs)) held.dueMs = nowMs + kRepeatIntervalMs;
    }
    return keys;
}

}  // namespace desktop
