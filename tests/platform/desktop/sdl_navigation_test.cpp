/*
 * Feeds SDL key, button and stick events to the navigation and checks the focus moves, back,
 * digits and quit it makes of them. Hand-made events go straight into Translate, and Repeats is
 * asked frame by frame, with the time passed in, for directions still held. The last two tests use
 * SDL's virtual controller and its event queue instead, to check that controllers are opened and
 * closed as they come and go. A navigation keeps state between events, so the order of rows
 * matters where sticks and repeats are tested.
 */
#include "platform/desktop/sdl_navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace desktop {
namespace {

using engine::NavKey;

// The repeat flag is what SDL sets on the key-downs it sends while a key is held.
SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// The controller's id stays 0 from the zeroed event, the same id Axis uses unless told otherwise.
SDL_Event Button(Uint8 button, Uint32 timestamp = 0, bool down = true) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.button = button;
    event.cbutton.timestamp = timestamp;
    return event;
}

// `which` tells controllers apart and `timestamp` starts the repeat delay; tests that need neither
// leave them at 0.
SDL_Event Axis(Uint8 axis, Sint16 value, SDL_JoystickID which = 0, Uint32 timestamp = 0) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = axis;
    event.caxis.value = value;
    event.caxis.which = which;
    event.caxis.timestamp = timestamp;
    return event;
}

// The last two fields have defaults, so most rows need to name only back and the focus key.
struct Expected {
    bool back;
    std::optional<NavKey> key;
    std::optional<int> digit = std::nullopt;
    bool quit = false;
};

// All four fields are compared, so an event that gives the right key but also a stray back or
// digit still fails. `what` names the row, as every row fails at the same line.
void ExpectAction(const NavigationAction& action, Expected expected, const char* what) {
    EXPECT_EQ(action.back, expected.back) << what;
    EXPECT_EQ(action.key, expected.key) << what;
    EXPECT_EQ(action.digit, expected.digit) << what;
    EXPECT_EQ(action.quit, expected.quit) << what;
}

// SDL started as the window starts it (the navigation then adds its controller part) and ended as
// the window ends it, so that nothing SDL keeps for the process outlives a test.
class SdlNavigationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlNavigationTest, KeyboardKeysAreTheFocusKeysEscapeIsBackAndCtrlQQuits) {
    SdlNavigation navigation;
    const struct {
        const char* what;
        SDL_Event event;
        Expected expected;
    } cases[] = {
        {"tab", KeyDown(SDLK_TAB), {false, NavKey::Next}},
        {"shift+tab", KeyDown(SDLK_TAB, KMOD_LSHIFT), {false, NavKey::Previous}},
        {"held tab repeats", KeyDown(SDLK_TAB, KMOD_NONE, true), {false, NavKey::Next}},
        {"up", KeyDown(SDLK_UP), {false, NavKey::Up}},
        {"down", KeyDown(SDLK_DOWN), {false, NavKey::Down}},
        {"left", KeyDown(SDLK_LEFT), {false, NavKey::Left}},
        {"right", KeyDown(SDLK_RIGHT), {false, NavKey::Right}},
        {"held arrow repeats", KeyDown(SDLK_DOWN, KMOD_NONE, true), {false, NavKey::Down}},
        {"enter", KeyDown(SDLK_RETURN), {false, NavKey::Activate}},
        {"keypad enter", KeyDown(SDLK_KP_ENTER), {false, NavKey::Activate}},
        {"space", KeyDown(SDLK_SPACE), {false, NavKey::Activate}},
        {"held enter presses once", KeyDown(SDLK_RETURN, KMOD_NONE, true), {false, std::nullopt}},
        {"escape", KeyDown(SDLK_ESCAPE), {true, std::nullopt}},
        {"held escape goes back once", KeyDown(SDLK_ESCAPE, KMOD_NONE, true), {false, std::nullopt}},
        {"other keys", KeyDown(SDLK_a), {false, std::nullopt}},
        {"ctrl+q quits", KeyDown(SDLK_q, KMOD_LCTRL), {false, std::nullopt, std::nullopt, true}},
        {"right ctrl+q quits", KeyDown(SDLK_q, KMOD_RCTRL), {false, std::nullopt, std::nullopt, true}},
        {"q alone is no key", KeyDown(SDLK_q), {false, std::nullopt}},
        {"held ctrl+q quits once", KeyDown(SDLK_q, KMOD_LCTRL, true), {false, std::nullopt}},
        {"digit", KeyDown(SDLK_3), {false, std::nullopt, 3}},
        {"digit zero", KeyDown(SDLK_0), {false, std::nullopt, 0}},
        {"keypad digit with num lock", KeyDown(SDLK_KP_5, KMOD_NUM), {false, std::nullopt, 5}},
        {"keypad zero with num lock", KeyDown(SDLK_KP_0, KMOD_NUM), {false, std::nullopt, 0}},
        {"keypad 8 with num lock", KeyDown(SDLK_KP_8, KMOD_NUM), {false, std::nullopt, 8}},
        {"keypad up without num lock", KeyDown(SDLK_KP_8), {false, NavKey::Up}},
        {"keypad down without num lock", KeyDown(SDLK_KP_2), {false, NavKey::Down}},
        {"keypad left without num lock", KeyDown(SDLK_KP_4), {false, NavKey::Left}},
        {"keypad right without num lock", KeyDown(SDLK_KP_6), {false, NavKey::Right}},
        {"keypad held arrow repeats", KeyDown(SDLK_KP_2, KMOD_NONE, true), {false, NavKey::Down}},
        {"keypad 5 without num lock", KeyDown(SDLK_KP_5), {false, std::nullopt}},
        {"held digit counts once", KeyDown(SDLK_4, KMOD_NONE, true), {false, std::nullopt}},
        {"pad A", Button(SDL_CONTROLLER_BUTTON_A), {false, NavKey::Activate}},
        {"pad B", Button(SDL_CONTROLLER_BUTTON_B), {true, std::nullopt}},
        {"d-pad up", Button(SDL_CONTROLLER_BUTTON_DPAD_UP), {false, NavKey::Up}},
        {"d-pad down", Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), {false, NavKey::Down}},
        {"d-pad left", Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), {false, NavKey::Left}},
        {"d-pad right", Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {false, NavKey::Right}},
        {"other buttons", Button(SDL_CONTROLLER_BUTTON_X), {false, std::nullopt}},
    };
    // One navigation takes all the rows. The d-pad buttons among them are never let go, which does
    // not matter here because only Translate's answer is checked, not Repeats.
    for (const auto& c : cases) ExpectAction(navigation.Translate(c.event), c.expected, c.what);
}

TEST_F(SdlNavigationTest, TheLeftStickStepsOncePerPushAndNotWhileItRestsNearTheThreshold) {
    SdlNavigation navigation;
    // The rows show two thresholds: 20000 counts as a push, but 12000 is not yet a release, while
    // 1000 is. So going 32000, 12000, 20000 gives no second step, and 1000 then 20000 does.
    // Crossing straight to -20000 steps the other way without a rest in between.
    const struct {
        const char* what;
        SDL_Event event;
        std::optional<NavKey> key;
    } steps[] = {
        {"pushed down", Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000), NavKey::Down},
        {"held down", Axis(SDL_CONTROLLER_AXIS_LEFTY, 32000), std::nullopt},
        {"eased but not let go", Axis(SDL_CONTROLLER_AXIS_LEFTY, 12000), std::nullopt},
        {"pushed again before letting go", Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000), std::nullopt},
        {"let go", Axis(SDL_CONTROLLER_AXIS_LEFTY, 1000), std::nullopt},
        {"pushed down again", Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000), NavKey::Down},
        {"straight across to up", Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000), NavKey::Up},
        {"right", Axis(SDL_CONTROLLER_AXIS_LEFTX, 25000), NavKey::Right},
        {"another pad's stick is its own", Axis(SDL_CONTROLLER_AXIS_LEFTX, 25000, 7), NavKey::Right},
        {"left", Axis(SDL_CONTROLLER_AXIS_LEFTX, -25000), NavKey::Left},
        {"the right stick moves nothing", Axis(SDL_CONTROLLER_AXIS_RIGHTY, 30000), std::nullopt},
    };
    // The rows build on each other: the vertical axis is still pushed up when the horizontal one
    // moves, and controller 0 still holds right when controller 7 pushes right, yet both give a
    // step.
    for (const auto& s : steps) ExpectAction(navigation.Translate(s.event), {false, s.key}, s.what);
}

// A direction held on a controller moves again after the delay, then once per interval, at most
// once a frame; buttons that press do not repeat, and nothing moves once it is let go.
TEST_F(SdlNavigationTest, ADirectionHeldOnAControllerRepeatsUntilItIsLetGo) {
    // The rows follow these constants, except for fixed times such as t + 3000. Keep kDelay + 11 *
    // kStep below 3000, or the release would be stamped earlier than a frame already run.
    constexpr Uint32 kDelay = SdlNavigation::kRepeatDelayMs, kStep = SdlNavigation::kRepeatIntervalMs;
    using Keys = std::vector<NavKey>;
    const Keys none, down{NavKey::Down}, up{NavKey::Up};
    struct Step {
        const char* what;
        // A row without an event is just a frame passing with whatever is held staying held.
        std::optional<SDL_Event> event;  // given to the navigation before the frame at `now`
        Uint32 now;
        // At most one key per row, even after a late frame: at kDelay + 10 * kStep the missed
        // intervals are dropped, and the next one is counted from that frame.
        Keys repeats;
    };
    const Uint32 t = 1000;
    const Step steps[] = {
        {"d-pad down pressed", Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, t), t, none},
        {"just before the delay", std::nullopt, t + kDelay - 1, none},
        {"at the delay", std::nullopt, t + kDelay, down},
        {"within the interval", std::nullopt, t + kDelay + kStep - 1, none},
        {"one interval on", std::nullopt, t + kDelay + kStep, down},
        {"a late frame moves once", std::nullopt, t + kDelay + 10 * kStep, down},
        {"and then waits an interval", std::nullopt, t + kDelay + 10 * kStep + kStep - 1, none},
        {"let go", Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, t + 3000, false), t + 5000, none},
        {"A held presses once", Button(SDL_CONTROLLER_BUTTON_A, t + 6000), t + 8000, none},
        {"stick pushed up", Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000, 0, t + 9000), t + 9000 + kDelay, up},
        {"stick across to down starts again", Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000, 0, t + 9500),
         t + 9500 + kDelay - 1, none},
        {"then repeats down", std::nullopt, t + 9500 + kDelay, down},
        {"stick let go", Axis(SDL_CONTROLLER_AXIS_LEFTY, 0, 0, t + 10000), t + 12000, none},
        {"a press just before the tick count wraps", Button(SDL_CONTROLLER_BUTTON_DPAD_UP, 0xFFFFFF00u),
         0xFFFFFF00u + kDelay, up},
    };
    SdlNavigation navigation;
    for (const auto& s : steps) {
        // The event goes in before the repeats are asked for, and its own timestamp, not the
        // frame's time, starts the delay. The stick pushed at t + 9000 therefore moves again at t
        // + 9000 + kDelay.
        if (s.event) navigation.Translate(*s.event);
        // In the last row the tick count wraps to 0 just 256 ms after the press, so `now` can be a
        // smaller number than the press time. Unsigned subtraction still gives the time elapsed.
        EXPECT_EQ(navigation.Repeats(s.now), s.repeats) << s.what;
    }
    // The d-pad's up from the last row is still held here, so without this call the frame one
    // interval later would move up again.
    navigation.ReleaseAll();
    EXPECT_EQ(navigation.Repeats(0xFFFFFF00u + kDelay + kStep), none) << "nothing held after a pause";

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // The same id that Button leaves in its events, so this removes the controller whose d-pad is
    // pressed next.
    removed.cdevice.which = 0;
    navigation.Translate(Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, t));
    navigation.Translate(removed);
    // The button never sends a release, so the removal alone has to end the hold; otherwise this
    // frame, right at the delay, would move left.
    EXPECT_EQ(navigation.Repeats(t + kDelay), none) << "a controller pulled out holds nothing";
}

// What the navigation makes of the events SDL has queued.
std::vector<NavigationAction> Drain(SdlNavigation& navigation) {
    std::vector<NavigationAction> actions;
    SDL_Event event;
    // Every event goes through Translate, also those that give no action, because that is how the
    // navigation learns of controllers coming and going.
    while (SDL_PollEvent(&event)) {
        NavigationAction action = navigation.Translate(event);
        // Digits and quits are left out; the controller tests using this need only back and focus
        // keys.
        if (action.back || action.key) actions.push_back(action);
    }
    return actions;
}

// A controller plugged in and pulled out while the app runs: SDL's own virtual controller, which
// goes through the same device events and button mapping as a real one.
TEST_F(SdlNavigationTest, AControllerPluggedInWhileRunningIsOpenedHeardAndClosedWhenPulledOut) {
    {
        SdlNavigation navigation;
        // This and the later counts expect no real controller to be attached to the machine, as
        // SDL would announce that one too.
        ASSERT_EQ(navigation.Controllers(), 0u);
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                     SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The announcement opens the controller but must not count as a key or back.
        EXPECT_TRUE(Drain(navigation).empty());
        ASSERT_EQ(navigation.Controllers(), 1u) << "the controller was not opened as it came";

        // The lookup by instance id finds only joysticks that are open, so a result here also
        // shows that the navigation opened it. The handle is borrowed and not closed by the test.
        SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(joystick, nullptr);
        auto press = [&](int button) {
            SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
            // A virtual button's state reaches SDL only at an update. Without one between press
            // and release, the two would cancel out and no event would be sent.
            SDL_JoystickUpdate();
            SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
            SDL_JoystickUpdate();
            return Drain(navigation);
        };
        auto pressA = press(SDL_CONTROLLER_BUTTON_A);
        // Exactly one action for press and release together: letting go of a button gives none.
        ASSERT_EQ(pressA.size(), 1u);
        EXPECT_EQ(pressA[0].key, NavKey::Activate);
        auto pressB = press(SDL_CONTROLLER_BUTTON_B);
        ASSERT_EQ(pressB.size(), 1u);
        EXPECT_TRUE(pressB[0].back);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
        SDL_JoystickUpdate();
        auto stick = Drain(navigation);
        ASSERT_EQ(stick.size(), 1u);
        EXPECT_EQ(stick[0].key, NavKey::Down);

        ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
        // The actions are not needed, but the removal event has to pass through Translate before
        // the controller can be closed.
        Drain(navigation);
        EXPECT_EQ(navigation.Controllers(), 0u) << "the controller was not closed as it went";
    }
}

// The window starts the controller part after its first frame: a controller plugged in before that
// is announced then, and opened as at any start; until then nothing is opened.
TEST_F(SdlNavigationTest, AControllerPluggedInBeforeALateStartIsOpenedByIt) {
    // A virtual device can be attached once the joystick part runs. The controller part stays off,
    // which is the state this test is about.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    {
        // With false the constructor leaves the controller part off. The inner block ends the
        // navigation before the device is detached and the joystick part is shut down.
        SdlNavigation navigation(false);
        Drain(navigation);
        EXPECT_EQ(navigation.Controllers(), 0u) << "opened before the controller part started";
        navigation.StartControllers();
        navigation.StartControllers();  // once only
        Drain(navigation);
        // One and not two, so the second start did not open the same controller again.
        EXPECT_EQ(navigation.Controllers(), 1u) << "the controller plugged in first was not opened";
    }
    SDL_JoystickDetachVirtual(device);
    // Pairs with the start at the top of the test, as SDL counts the starts of each part.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace desktop
