/*
 * Drives one controller through load, show, hide and go-back in a scene built in code, with a
 * recording subclass standing in for a real screen. The scene must be assembled and its buttons
 * assigned before the world starts, because starting injects the services and runs the first
 * frame. After that, time moves only through explicit frame runs of 1/60 second, so animation and
 * delay checks are frame counts on either side of a duration. Results are read from listener
 * counts, the page record, the shared current page and the view's button block.
 */
#include "ui/framework/base_screen_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/widgets/selectable.h"
#include "ui/framework/framework_scene.h"

namespace {

using frameworktest::FrameworkScene;

// A screen controller that wires one button of its screen and notes every enable and disable.
struct ListeningController : BaseScreenController {
    engine::Button* button = nullptr;
    int taps = 0;
    std::vector<std::string> calls;

    // The note is taken before the base class runs, so it shows whether start had passed at the
    // moment of enabling. The same screen can therefore log both wordings during its life.
    void Enabled() override {
        calls.push_back(IsStartPassed() ? "enabled" : "enabled before start");
        BaseScreenController::Enabled();
    }
    void Disabled() override {
        calls.push_back("disabled");
        BaseScreenController::Disabled();
    }
    // Adding and removing name the same receiver and member function, the pair that identifies the
    // binding. Neither checks the button for null, so it has to be assigned before the screen is
    // first enabled.
    void SubscribeListeners() override { button->onClick.AddListener(this, &ListeningController::Tap); }
    void UnSubscribeListeners() override { button->onClick.RemoveListener(this, &ListeningController::Tap); }
    void Tap() { ++taps; }
};

using ListeningScreen = frameworktest::ScreenOf<BaseScreenView, ListeningController>;

// A main page that records itself at start and a screen that switches itself off.
struct ProtocolScene {
    // Must stay the first member: the initializers of the two screens below call into it, and
    // members are built in declaration order.
    FrameworkScene world;
    ListeningScreen main = AddListening("Main", false);
    ListeningScreen screen = AddListening("Screen");
    AnimationAlphaElement* fade = nullptr;

    // Passing false keeps the page on after start, as for the main page; the default lets it
    // switch itself off, so a test has to show it. The button is assigned here, before the world
    // starts and the controller subscribes to it.
    ListeningScreen AddListening(const std::string& name, bool deactivateIsStart = true) {
        auto s = world.AddScreen<BaseScreenView, ListeningController>(name, deactivateIsStart);
        s.controller->button = &s.object->AddChild(name + "Button").AddComponent<engine::Button>();
        return s;
    }
    // Gives the screen's view a 0.5 second fade from alpha 0 to 1.
    void Animate() {
        // The fade is a child of the screen's object, and it must be added before the world starts
        // so that it is injected with everything else.
        fade = &world.AddAlphaElement(*screen.object, "Fade", AnimationMode::Append, 0.5f);
        screen.view->withAnimation = true;
        screen.view->animationElements = {fade};
    }
    std::size_t Listeners(const ListeningScreen& s) const {
        return s.controller->button->onClick.RuntimeListenerCount();
    }
    // The page controller is created when the world starts, so calling this earlier would
    // dereference null.
    std::vector<UIPage*> Record() const { return world.pageController->Showed(); }
};

// The scene is a plain struct mixed into the fixture, so a table-driven test can also build a
// fresh one for each case.
struct ScreenProtocol : ::testing::Test, ProtocolScene {};

TEST_F(ScreenProtocol, EnableAtLoadComesBeforeTheFirstFrameAndTheSelfSwitchOffDisables) {
    world.Start();
    EXPECT_EQ(screen.controller->calls, (std::vector<std::string>{"enabled before start", "disabled"}));
    EXPECT_FALSE(screen.controller->IsStartPassed()) << "its page switched it off before its first frame";
    EXPECT_TRUE(main.controller->IsStartPassed());
    EXPECT_EQ(Listeners(screen), 0u);
    EXPECT_EQ(Listeners(main), 1u);
    EXPECT_EQ(screen.view->Page(), screen.page);
    EXPECT_EQ(screen.controller->view, screen.view);
    EXPECT_EQ(screen.controller->GetPage(), screen.page);

    // This show enables the controller while its start is still pending, which logs the second
    // "enabled before start". The single frame after it lets start pass, so the off and on that
    // follow log "disabled" and then plain "enabled".
    screen.controller->ShowScreen(false);
    world.RunFrames(1);
    screen.object->SetActive(false);
    screen.object->SetActive(true);
    EXPECT_EQ(screen.controller->calls,
              (std::vector<std::string>{"enabled before start", "disabled", "enabled before start",
                                        "disabled", "enabled"}));
}

TEST_F(ScreenProtocol, ShowScreenReplacesOrCoversTheCurrentPage) {
    struct Case {
        const char* name;
        bool withoutHide;
        bool mainStaysOn;
    } cases[] = {{"replace", false, false}, {"cover", true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps the page record and back link of one from leaking into
        // the next.
        ProtocolScene fixture;
        fixture.world.Start();
        fixture.screen.controller->ShowScreen(c.withoutHide);
        EXPECT_TRUE(fixture.screen.On());
        EXPECT_EQ(fixture.Listeners(fixture.screen), 1u) << "listeners are attached when the call returns";
        EXPECT_EQ(fixture.main.On(), c.mainStaysOn);
        EXPECT_EQ(fixture.Listeners(fixture.main), c.mainStaysOn ? 1u : 0u);
        // The back link is set in both modes, even when the main page stays on underneath, so
        // going back works after a cover as well as after a replace.
        EXPECT_EQ(fixture.screen.page->hide, fixture.main.page);
        EXPECT_EQ(fixture.Record(), (std::vector<UIPage*>{fixture.main.page, fixture.screen.page}));
        EXPECT_TRUE(fixture.screen.view->IsButtonsBlocked());
        fixture.world.RunFrames(60);
        EXPECT_TRUE(fixture.screen.view->IsButtonsBlocked()) << "without an animation nothing clears it";
    }
}

TEST_F(ScreenProtocol, AnimatedShowBlocksButtonsUntilTheLastElementEnds) {
    Animate();
    world.Start();
    screen.controller->ShowScreen(false);
    EXPECT_TRUE(screen.On());
    EXPECT_EQ(fade->target->Alpha(), 0.0f);
    // 28 frames are about 0.467 s, short of the 0.5 s fade; three more make 31 frames, about 0.517
    // s, just past it. The margins keep the test off the exact frame where the sequence ends.
    world.RunFrames(28);
    EXPECT_TRUE(screen.view->IsButtonsBlocked());
    world.RunFrames(3);
    EXPECT_FALSE(screen.view->IsButtonsBlocked());
    EXPECT_EQ(fade->target->Alpha(), 1.0f);
}

TEST_F(ScreenProtocol, ShowScreenDirectlyOnlySwitchesThePageOn) {
    world.Start();
    screen.controller->ShowScreenDirectly();
    EXPECT_TRUE(screen.On());
    EXPECT_TRUE(main.On());
    EXPECT_EQ(Listeners(screen), 1u);
    // The direct switch bypasses the page controller: no record entry, no change of current page
    // and no back link, so the screen has nothing to return to.
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main.page}));
    EXPECT_EQ(UIPageController::ActiveNow(), main.page);
    EXPECT_EQ(screen.page->hide, nullptr);
    EXPECT_FALSE(screen.view->IsButtonsBlocked());
}

TEST_F(ScreenProtocol, HideWithoutCallbackSwitchesOffAtOnceWithoutAnimation) {
    Animate();
    world.Start();
    screen.controller->ShowScreen(true);
    // 31 frames carry the 0.5 s show to its end, which releases the buttons. The block seen after
    // the hide must then come from the hide itself.
    world.RunFrames(31);
    ASSERT_FALSE(screen.view->IsButtonsBlocked());

    // A null callback selects the immediate path even though the view has an animation: the object
    // goes off in the same call and the fade keeps its end value.
    screen.controller->HideScreen(nullptr);
    EXPECT_FALSE(screen.On());
    EXPECT_EQ(Listeners(screen), 0u);
    EXPECT_TRUE(screen.view->IsButtonsBlocked());
    EXPECT_EQ(world.scene.Tweens().ActiveCount(), 0u) << "no sequence was started";
    EXPECT_EQ(fade->target->Alpha(), 1.0f);
    EXPECT_EQ(UIPageController::ActiveNow(), screen.page) << "the record is unchanged";
}

TEST_F(ScreenProtocol, AnimatedHideWithCallbackPlaysInReverseThenReleasesButtonsThenCalls) {
    Animate();
    world.Start();
    screen.controller->ShowScreen(true);
    world.RunFrames(31);

    int calls = 0;
    bool blockedAtCall = true;
    bool onAtCall = false;
    // The callback samples the state at the moment it runs. The starting values of both flags are
    // the opposite of what is expected, so a callback that never ran could not pass.
    screen.controller->HideScreen([&] {
        ++calls;
        blockedAtCall = screen.view->IsButtonsBlocked();
        onAtCall = screen.On();
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fade->target->Alpha(), 1.0f) << "the reverse starts from the end value";
    EXPECT_TRUE(screen.view->IsButtonsBlocked());
    world.RunFrames(28);
    EXPECT_EQ(calls, 0);
    EXPECT_GT(fade->target->Alpha(), 0.0f);
    world.RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(blockedAtCall);
    EXPECT_TRUE(onAtCall);
    EXPECT_TRUE(screen.On()) << "the callback decides what follows";
    EXPECT_EQ(Listeners(screen), 1u);
    EXPECT_EQ(fade->target->Alpha(), 0.0f);
}

TEST_F(ScreenProtocol, HideWithCallbackWithoutAnimationCallsInsideTheCall) {
    world.Start();
    screen.controller->ShowScreen(true);
    int calls = 0;
    screen.controller->HideScreen([&] { ++calls; });
    // With no animation the callback runs before the call returns, and the buttons stay blocked
    // because no sequence ends to release them. The screen also stays on, since switching it off
    // is left to the callback.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(screen.On());
    EXPECT_TRUE(screen.view->IsButtonsBlocked());
}

TEST_F(ScreenProtocol, GoBackSwapsPagesAndListenersAndRecordsThePageReturnedTo) {
    world.Start();
    screen.controller->ShowScreen(false);
    screen.controller->GoBack();
    EXPECT_FALSE(screen.On());
    EXPECT_TRUE(main.On());
    EXPECT_EQ(Listeners(screen), 0u);
    EXPECT_EQ(Listeners(main), 1u);
    // Going back appends the page returned to instead of removing the one left, so one round trip
    // leaves three entries.
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main.page, screen.page, main.page}));

    main.controller->GoBack();
    EXPECT_TRUE(main.On()) << "without a back link GoBack only sets the banner";
    EXPECT_EQ(Record().size(), 3u);
}

TEST_F(ScreenProtocol, GoBackJobGoesBackATenthOfASecondLater) {
    world.Start();
    screen.controller->ShowScreen(false);
    screen.controller->RunJob(screen.controller->GoBackJob());
    EXPECT_TRUE(screen.On());
    // The delay is 0.1 s: five frames fall short of it, and two more bring the total to seven,
    // about 0.117 s.
    world.RunFrames(5);  // 0.083 s
    EXPECT_TRUE(screen.On());
    world.RunFrames(2);
    EXPECT_FALSE(screen.On());
    EXPECT_TRUE(main.On());
}

TEST_F(ScreenProtocol, SwitchingOffAndOnAttachesListenersExactlyOnce) {
    world.Start();
    screen.controller->ShowScreen(true);
    for (int i = 0; i < 3; ++i) {
        screen.object->SetActive(false);
        EXPECT_EQ(Listeners(screen), 0u);
        screen.object->SetActive(true);
        EXPECT_EQ(Listeners(screen), 1u);
    }
    // One tap is checked as well as the count, since a doubled binding would run the handler
    // twice.
    screen.controller->button->onClick.Invoke();
    EXPECT_EQ(screen.controller->taps, 1);
}

TEST(ScreenProtocolFailures, AControllerWithoutAViewSaysSoInsteadOfCrashing) {
    FrameworkScene world;
    auto& page = world.AddPage("Lonely");
    // The controller is added without a view beside it. The scene still starts, and the error
    // appears when a call needs the view or its page.
    auto& controller = page.Object().AddComponent<BaseScreenController>();
    world.Start();
    EXPECT_THROW(controller.ShowScreen(false), std::logic_error);
    EXPECT_THROW(controller.GetPage(), std::logic_error);
}

TEST(ScreenGoBackBanner, TheFlagOfTheScreenLeftDecidesTheBanner) {
    struct Case {
        const char* name;
        bool leftWithBanner;
        bool returnedToWithBanner;
    } cases[] = {{"left screen shows it", true, false}, {"left screen hides it", false, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameworkScene world;
        auto& network = world.UseSandboxAds();
        auto main = world.AddScreen("Main", false);
        auto screen = world.AddScreen("Screen");
        main.view->withBanner = c.returnedToWithBanner;
        screen.view->withBanner = c.leftWithBanner;
        world.Start();
        world.RunUntilAdsReady();
        // The banner is first put in the opposite of the expected state. For the screen that shows
        // it, it starts hidden and must end visible, so the final check cannot pass on a leftover
        // state.
        if (c.leftWithBanner)
            world.ads->HideBanner();
        else
            world.ads->ShowBanner();
        screen.controller->ShowScreen(false);
        screen.controller->GoBack();
        EXPECT_EQ(network.BannerVisible(), c.leftWithBanner);
        EXPECT_TRUE(main.On());
    }
}

}  // namespace
