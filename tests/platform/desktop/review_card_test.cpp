/*
 * Drives the review card through launches, taps, keys and drawing, with a sandbox review service
 * behind it. A launch takes two service ticks, one for the request and one for the launch itself,
 * and the card then picks it up in Update. The fixture does this before each of its tests, and
 * tests that need a fresh card launch again on the same service and card. The last test draws the
 * card in software and looks for the focus ring in the pixels.
 */
#include "platform/desktop/review_card.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/review/sandbox_review_service.h"
#include "software_renderer_test_base.h"

namespace desktop {
namespace {

// Taps, targets and drawing must all use the same canvas size, as the targets are worked out from
// it.
constexpr engine::Vec2 kCanvas{1080, 1920};

engine::Vec2 Centre(const engine::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// A review flow run to its launch, as the app's rate-us button runs it.
class CardAfterLaunch : public ::testing::Test {
protected:
    // Launching here means every test of this fixture starts with a card that came up without
    // keyboard focus. The members' own initial values are set before this body runs.
    CardAfterLaunch() : service(Settings()), card(service, "en") { Launch(); }

    // Both steps of a new flow, each completed by the next frame's Tick; `fromKeyboard`: a widget of
    // the app had the focus when the card came up.
    void Launch(bool fromKeyboard = false) {
        auto client = service.CreateClient();
        // Filled by the request's callback during the first Tick; the launch below needs it, so
        // the two steps cannot share one Tick.
        platform::review::ReviewInfo info;
        client->RequestReviewFlow([&](auto outcome) {
            if (!outcome.IsError()) info = outcome.Result();
        });
        service.Tick(now += 1);
        // Cleared first, so that a true value can only come from this launch and not from an
        // earlier one.
        launched = false;
        client->LaunchReviewFlow(info, [this](auto outcome) { launched = !outcome.IsError(); });
        service.Tick(now += 1);
        // Update comes after the second Tick, when the launch has already completed; the card
        // shows from here on.
        card.Update(fromKeyboard);
    }

    // Static because the constructor calls it while the members are still being built.
    static platform::review::SandboxReviewSettings Settings() {
        platform::review::SandboxReviewSettings settings;
        settings.deterministic = true;
        return settings;
    }

    // Declared before the card, which is built from it and so must also be destroyed first.
    platform::review::SandboxReviewService service;
    ReviewCard card;
    bool launched = false;
    double now = 0;  // the host's clock, as each frame's Tick gives it
};

TEST_F(CardAfterLaunch, ShowsAtTheLaunchThatAlreadyCompleted) {
    EXPECT_TRUE(launched) << "the flow must not wait for the user";
    EXPECT_TRUE(card.Visible());
}

TEST_F(CardAfterLaunch, StarsRateAndSubmitNeedsARating) {
    auto t = ReviewCard::Targets(kCanvas);
    // An unrated Submit still takes the tap, so it does not fall through to the app, but the card
    // stays.
    EXPECT_TRUE(card.Tap(Centre(t.submit), kCanvas));
    EXPECT_TRUE(card.Visible()) << "submitted without a rating";
    // Stars count from index 0, so stars[3] is the fourth star and gives a rating of 4.
    EXPECT_TRUE(card.Tap(Centre(t.stars[3]), kCanvas));
    EXPECT_EQ(card.Rating(), 4);
    EXPECT_TRUE(card.Tap(Centre(t.submit), kCanvas));
    EXPECT_FALSE(card.Visible());
    EXPECT_FALSE(card.Tap(Centre(t.submit), kCanvas)) << "a dismissed card takes no taps";
}

TEST_F(CardAfterLaunch, NotNowTheBackKeyOrATapBesideItDismissIt) {
    auto t = ReviewCard::Targets(kCanvas);
    struct Case {
        const char* name;
        bool byBack;
        // Not read in the back key's row. The tap beside the card lies 50 units outside its edge,
        // level with its middle.
        engine::Vec2 at;
    } cases[] = {
        {"not now", false, Centre(t.notNow)},
        {"beside the card", false, {t.card.x + t.card.width / 2, t.card.y - 50}},
        {"back key", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row dismisses the card, so each needs a launch of its own.
        Launch();
        ASSERT_TRUE(card.Visible());
        if (c.byBack)
            EXPECT_TRUE(card.Back());
        else
            EXPECT_TRUE(card.Tap(c.at, kCanvas));
        EXPECT_FALSE(card.Visible());
        EXPECT_FALSE(card.Back()) << "the back key is the app's again";
    }
}

using Control = ReviewCardControl;

// Presses keys named as a scenario's key command names them, and digits: each must be taken.
void Press(ReviewCard& card, const std::string& keys) {
    std::istringstream words(keys);
    const std::map<std::string, engine::NavKey> named{
        {"tab", engine::NavKey::Next},       {"shift-tab", engine::NavKey::Previous},
        {"up", engine::NavKey::Up},          {"down", engine::NavKey::Down},
        {"left", engine::NavKey::Left},      {"right", engine::NavKey::Right},
        {"enter", engine::NavKey::Activate},
    };
    for (std::string word; words >> word;) {
        // A word that is no named key is read as a digit, and std::stoi throws on a misspelled
        // one, so a typing error in a table cannot pass unnoticed. An empty string presses
        // nothing.
        const bool taken = named.contains(word) ? card.Key(named.at(word)) : card.Digit(std::stoi(word));
        EXPECT_TRUE(taken) << word << ": a shown card takes every key";
    }
}

TEST_F(CardAfterLaunch, KeysMoveTheFocusRateAndPress) {
    struct Case {
        const char* name;
        bool fromKeyboard;
        const char* keys;
        // Tab goes from the stars to Not now to Submit and round again, leaving out Submit while
        // the rating is 0. So "tab tab" ends on the stars, but "2 tab tab" on Submit.
        std::optional<Control> focus;  // where the focus ends, if the card is still shown
        // For "right right right left left left left" the rating runs 1, 2, 3, 2, 1, 1, 1: left
        // stops at one star and never takes the rating back to none.
        int rating;
        bool shown;
    } cases[] = {
        {"opened from the keyboard: on the stars", true, "", Control::Stars, 0, true},
        {"opened by a tap: no focus yet", false, "", std::nullopt, 0, true},
        {"opened by a tap: the first key only focuses the stars", false, "right", Control::Stars, 0, true},
        {"right and left rate, never below one star", true, "right right right left left left left",
         Control::Stars, 1, true},
        {"right stops at five stars", true, "right right right right right right", Control::Stars, 5, true},
        {"digits rate wherever the focus is, others do nothing", true, "tab 4 9 0", Control::NotNow, 4, true},
        {"tab skips Submit while there is no rating", true, "tab tab", Control::Stars, 0, true},
        {"tab reaches Submit once rated", true, "2 tab tab", Control::Submit, 2, true},
        {"shift-tab goes round backwards", true, "shift-tab", Control::NotNow, 0, true},
        {"shift-tab from the stars to Submit once rated", true, "2 shift-tab", Control::Submit, 2, true},
        {"down from unrated stars: Not now", true, "down", Control::NotNow, 0, true},
        {"down from rated stars: Submit; up: the stars", true, "3 down", Control::Submit, 3, true},
        {"up from the buttons: the stars", true, "3 down up", Control::Stars, 3, true},
        {"right stays on Not now while Submit cannot be pressed", true, "down right", Control::NotNow, 0,
         true},
        {"left along the button row, then on to the stars", true, "3 down left left", Control::Stars, 3,
         true},
        {"right from Not now to Submit", true, "3 down left right", Control::Submit, 3, true},
        {"left and right in the button row do not rate", true, "3 down left", Control::NotNow, 3, true},
        {"enter on unrated stars does nothing", true, "enter", Control::Stars, 0, true},
        {"enter on rated stars submits", true, "4 enter", std::nullopt, 4, false},
        {"enter on Not now dismisses", true, "tab enter", std::nullopt, 0, false},
        {"enter on Submit submits", true, "5 down enter", std::nullopt, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(c.fromKeyboard);
        Press(card, c.keys);
        EXPECT_EQ(card.Visible(), c.shown);
        // Checked for dismissed cards too: the rating stays readable after a submit, as in "4
        // enter".
        EXPECT_EQ(card.Rating(), c.rating);
        // The focus is compared only while the card is shown; the empty focus in the other rows is
        // just a filler.
        if (c.shown) {
            EXPECT_EQ(card.Focus(), c.focus);
        } else {
            EXPECT_FALSE(card.Key(engine::NavKey::Next)) << "a dismissed card lets the keys through";
            EXPECT_FALSE(card.Digit(3));
        }
    }
}

TEST_F(CardAfterLaunch, ATapPutsTheFocusAwayAndANewCardStartsAfresh) {
    Launch(true);
    // Leaves three stars and the focus on Not now, so the tap has both a rating and a focus to
    // change.
    Press(card, "3 tab");
    EXPECT_TRUE(card.Tap(Centre(ReviewCard::Targets(kCanvas).stars[1]), kCanvas));
    EXPECT_EQ(card.Focus(), std::nullopt);
    EXPECT_EQ(card.Rating(), 2);
    Launch(true);
    EXPECT_EQ(card.Focus(), Control::Stars);
    EXPECT_EQ(card.Rating(), 0);
}

TEST_F(CardAfterLaunch, DrawnStateTellsApartEveryRatingAndFocus) {
    // Every state the card can be drawn in, reached by keys: each must have a state of its own,
    // or the window would keep showing the frame before it.
    std::map<std::uint64_t, std::string> seen{{0, "hidden"}};
    // These cards come up without focus, so the first tab only puts it on the stars. From there a
    // second tab reaches Not now, while shift-tab goes backwards to Submit.
    const std::pair<const char*, std::optional<Control>> focuses[] = {{"", std::nullopt},
                                                                      {"tab", Control::Stars},
                                                                      {"tab tab", Control::NotNow},
                                                                      {"tab shift-tab", Control::Submit}};
    // Six ratings by four focuses, less the one pair that cannot be reached, make 23 shown states.
    for (int rating = 0; rating <= 5; ++rating)
        for (const auto& [keys, focus] : focuses) {
            // The keys skip Submit while there is no rating, so "tab shift-tab" would end on Not
            // now, a state already counted.
            if (rating == 0 && focus == Control::Submit) continue;
            Launch(false);
            // A digit rates without giving any control the focus, which leaves the unfocused
            // states reachable.
            if (rating > 0) card.Digit(rating);
            Press(card, keys);
            ASSERT_EQ(card.Focus(), focus) << keys;
            const std::string name = std::to_string(rating) + " stars, keys '" + keys + "'";
            // On a clash emplace keeps the older entry and returns it, so the message can name
            // both states that look alike.
            auto [at, fresh] = seen.emplace(card.DrawnState(), name);
            EXPECT_TRUE(fresh) << name << " is drawn as " << at->second;
        }
}

// The focus ring on the card is the app's: dark edges just outside the focused control, on none
// of the others.
class CardRing : public SoftwareRendererTest {
protected:
    // Counts the pixels of a canvas area whose first byte is below 128. The area is mapped to
    // pixels first, and rows are stepped by the surface's pitch, which may be wider than the
    // pixels in it.
    int DarkPixels(SDL_Surface* shot, engine::Rect canvasRect) const {
        PixelRect r = renderer->Mapping().ToPixelRect(canvasRect);
        int dark = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                dark += static_cast<const Uint8*>(shot->pixels)[y * shot->pitch + x * 4] < 128;
        return dark;
    }
};

TEST_F(CardRing, GoesRoundTheFocusedControlOnly) {
    platform::review::SandboxReviewSettings settings;
    settings.deterministic = true;
    platform::review::SandboxReviewService service(settings);
    ReviewCard card(service, "en");
    auto client = service.CreateClient();
    // The launch is asked for inside the request's callback, so the first Tick below completes the
    // request and the second the launch.
    client->RequestReviewFlow([&](auto outcome) { client->LaunchReviewFlow(outcome.Result(), [](auto) {}); });
    service.Tick(1);
    service.Tick(2);
    card.Update(true);
    ASSERT_TRUE(card.Visible());
    // Without a rating the second tab below would skip Submit and go back to the stars.
    card.Digit(3);

    const auto t = ReviewCard::Targets(kCanvas);
    // The ring's inner dark edge, left of a control, halfway up.
    auto leftEdge = [](engine::Rect box) {
        // A strip 4 units wide, from 9 to 5 units left of the control. It covers just the middle
        // half of the height, which keeps it away from the corners.
        return engine::Rect{box.x - 9, box.y + box.height / 4, 4, box.height / 2};
    };
    const std::pair<const char*, engine::Rect> controls[] = {
        {"stars", t.starRow}, {"notNow", t.notNow}, {"submit", t.submit}};
    // The keys add up on one card: the empty string leaves the focus on the stars, the first tab
    // moves it to Not now, the second to Submit.
    for (const char* keys : {"", "tab", "tab"}) {
        Press(card, keys);
        ASSERT_TRUE(card.Focus());
        renderer->BeginFrame(kCanvas.x, kCanvas.y);
        card.Draw(*renderer, kCanvas);
        // The surface read back is the caller's to free; the pointer does so at the end of each
        // round.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(renderer->ReadPixels(), SDL_FreeSurface);
        ASSERT_NE(shot, nullptr);
        for (const auto& [name, box] : controls) {
            SCOPED_TRACE(std::string("focus on ") + ReviewCard::Name(*card.Focus()) + ", looking at " + name);
            // The names in the list above must match ReviewCard::Name exactly, or a focused
            // control would be expected to have no ring.
            if (ReviewCard::Name(*card.Focus()) == std::string(name))
                EXPECT_GT(DarkPixels(shot.get(), leftEdge(box)), 0);
            else
                EXPECT_EQ(DarkPixels(shot.get(), leftEdge(box)), 0);
        }
    }
}

}  // namespace
}  // namespace desktop
