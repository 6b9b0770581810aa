/*
 * Checks the order in which the watch-ad pop-up runs its two callbacks, plays the click and hides.
 * Callbacks made by Note append a line to a shared list, and the tests compare that list after
 * tapping a button. Some tests run with no ad due, while others use the sandbox network, where the
 * test itself grants the reward and closes the ad.
 */
#include "ui/screens/watch_ad/watch_ad_screen_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/framework/app_screens.h"

namespace {

// Notes each callback with the clicks played and whether the pop-up was on at that moment.
struct WatchAdCalls {
    std::vector<std::string> calls;
    // The returned callback holds references to this object and to the app, so both must outlive
    // it. The label is copied, while the click count and pop-up state are read when the callback
    // runs.
    std::function<void()> Note(frameworktest::AppScreens& app, std::string what) {
        return [this, &app, what] {
            calls.push_back(what + " clicks=" + std::to_string(app.world.Clicks()) +
                            (app.watchAd.On() ? " on" : " off"));
        };
    }
};

struct WatchAdPopUp : ::testing::Test, frameworktest::AppScreens, WatchAdCalls {
    engine::Button& yes = *watchAd.view->yesButton;
    engine::Button& no = *watchAd.view->noButton;
    WatchAdPopUp() { Start(); }
    void Open() { world.windows->ShowWatchAdPopup(Note(*this, "shown"), Note(*this, "closed")); }
};

TEST_F(WatchAdPopUp, NoCallsClosedBeforeTheClickHidesAndNeverCallsShown) {
    Open();
    no.onClick.Invoke();
    world.RunFrames(3);
    // The entry shows that closed ran with no click counted yet and the pop-up still on; the
    // checks below then find one click and the pop-up off.
    EXPECT_EQ(calls, (std::vector<std::string>{"closed clicks=0 on"}));
    EXPECT_EQ(world.Clicks(), 1u);
    EXPECT_FALSE(watchAd.On());
    EXPECT_TRUE(menu.On());
}

TEST_F(WatchAdPopUp, YesWithNoAdDueClosesFirstThenCallsShownAtOnce) {
    Open();
    yes.onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"closed clicks=0 on", "shown clicks=1 off"}))
        << "shown comes inside the tap, without the dispatcher";
}

TEST_F(WatchAdPopUp, WithoutCallbacksTheButtonsOnlyClose) {
    // Both rounds share one app, so the click total after the loop is 2, one for each button.
    for (auto* button : {&yes, &no}) {
        world.windows->ShowWatchAdPopup();
        button->onClick.Invoke();
        EXPECT_FALSE(watchAd.On());
    }
    EXPECT_EQ(world.Clicks(), 2u);
    EXPECT_TRUE(world.LogLines(engine::LogLevel::Error).empty());
}

TEST_F(WatchAdPopUp, ShowStoresTheCallbacksAndShowsDirectlyLikeTheWindowManager) {
    watchAd.controller->Show(Note(*this, "shown"), Note(*this, "closed"));
    EXPECT_TRUE(watchAd.On());
    EXPECT_EQ(Record(), (std::vector<UIPage*>{menu.page}));
    // Calling the callback directly skips the button, so no click is counted and the pop-up is
    // still on.
    watchAd.controller->ShowRewardedAdsCallback();
    EXPECT_EQ(calls, (std::vector<std::string>{"shown clicks=0 on"}));
}

// A real rewarded ad from the sandbox network, so that the ad manager calls back later.
struct WatchAdPopUpWithAds : ::testing::Test, frameworktest::AppScreens, WatchAdCalls {
    // This initializer runs before the constructor body, so the sandbox network is in place before
    // Start().
    platform::ads::SandboxAdNetwork& network = world.UseSandboxAds();
    engine::Button& yes = *watchAd.view->yesButton;
    WatchAdPopUpWithAds() {
        Start();
        world.RunUntilAdsReady();
        world.scene.Rand().QueueDraws({0.0f});  // the rewarded ad is not swapped for an interstitial
    }
    void Open(const std::string& tag) {
        world.windows->ShowWatchAdPopup(Note(*this, tag + " shown"), Note(*this, tag + " closed"));
    }
};

TEST(WatchAdPopUpRewarded, ShownFollowsOnlyWhenTheRewardIsGranted) {
    struct Case {
        const char* name;
        bool grant;
    } cases[] = {{"reward granted", true}, {"closed early", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app and note list for each case keep clicks, ad shows and calls from carrying
        // over.
        frameworktest::AppScreens app;
        WatchAdCalls notes;
        auto& ads = app.world.UseSandboxAds();
        app.Start();
        app.world.RunUntilAdsReady();
        app.world.scene.Rand().QueueDraws({0.0f});
        app.world.windows->ShowWatchAdPopup(notes.Note(app, "shown"), notes.Note(app, "closed"));
        app.watchAd.view->yesButton->onClick.Invoke();
        EXPECT_EQ(ads.Shows(platform::ads::AdFormat::Rewarded), 1);
        // While the ad is showing, only closed has been called; shown has to wait for the outcome.
        EXPECT_EQ(notes.calls, (std::vector<std::string>{"closed clicks=0 on"}));
        if (c.grant) {
            ASSERT_TRUE(ads.GrantReward());
        }
        // Both cases close the ad, so the grant before it is the only difference between them.
        ASSERT_TRUE(ads.CloseShowing());
        app.world.RunFrames(3);
        std::vector<std::string> expected{"closed clicks=0 on"};
        if (c.grant) expected.push_back("shown clicks=1 off");
        EXPECT_EQ(notes.calls, expected);
        EXPECT_FALSE(app.watchAd.On());
    }
}

TEST_F(WatchAdPopUpWithAds, AReopeningBeforeTheAdCallsBackGetsItsOwnShownCallbackCalled) {
    Open("first");
    yes.onClick.Invoke();
    // Opening again replaces the stored callbacks while the first ad is still showing. The ad's
    // result therefore reaches "second shown", with one click from the earlier tap and the
    // reopened pop-up on. "first shown" is not called.
    Open("second");
    ASSERT_TRUE(network.GrantReward());
    ASSERT_TRUE(network.CloseShowing());
    world.RunFrames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first closed clicks=0 on", "second shown clicks=1 on"}));
}

}  // namespace
