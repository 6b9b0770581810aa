/*
 * Runs a review flow against the sandbox service and checks the card that stands in for the
 * store's dialog. The fixture requests and launches the flow, ticking the service after each step,
 * and then lets the card update itself. The tests tap the card at points taken from
 * ReviewCard::Targets and check its rating and whether it is still showing.
 */
#include "platform/desktop/review_card.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/review/sandbox_review_service.h"

namespace desktop {
namespace {

constexpr engine::Vec2 kCanvas{1080, 1920};

engine::Vec2 Centre(const engine::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// A review flow run to its launch, as the app's rate-us button runs it.
class CardAfterLaunch : public ::testing::Test {
protected:
    // The initialisers of launched and now have run by the time the body calls Launch().
    CardAfterLaunch() : service(Settings()), card(service, "en") { Launch(); }

    // Both steps of a new flow, each completed by the next frame's Tick.
    void Launch() {
        auto client = service.CreateClient();
        platform::review::ReviewInfo info;
        // The callback writes to a local by reference. That works because the Tick below completes
        // the request before this function returns.
        client->RequestReviewFlow([&](auto outcome) {
            if (!outcome.IsError()) info = outcome.Result();
        });
        service.Tick(now += 1);
        // Reset, so that a repeated launch cannot pass on the result of the one before.
        launched = false;
        client->LaunchReviewFlow(info, [this](auto outcome) { launched = !outcome.IsError(); });
        service.Tick(now += 1);
        card.Update();
    }

    static platform::review::SandboxReviewSettings Settings() {
        platform::review::SandboxReviewSettings settings;
        settings.deterministic = true;
        return settings;
    }

    // Declared before the card, which is constructed with it.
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
    // The card takes this tap, hence true, but stays open because no star is chosen yet.
    EXPECT_TRUE(card.Tap(Centre(t.submit), kCanvas));
    EXPECT_TRUE(card.Visible()) << "submitted without a rating";
    EXPECT_TRUE(card.Tap(Centre(t.stars[3]), kCanvas));
    // Stars are indexed from 0, so stars[3] is a rating of 4.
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
        engine::Vec2 at;
    } cases[] = {
        {"not now", false, Centre(t.notNow)},
        {"beside the card", false, {t.card.x + t.card.width / 2, t.card.y - 50}},
        {"back key", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case dismissed the card, so each case needs a new flow to show it again.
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

}  // namespace
}  // namespace desktop
