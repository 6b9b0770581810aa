// The interstitial controller: tracked loads (a later start kills the waiting one), the one pending
// callback and its outcomes, and when a close or a failed display loads the next ad.
#include "ads/applovin_interstitial_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_test_scene.h"

namespace {

using adstest::ControllerScene;

// The base is built first, so Context() already has its forwarder when the controller is made, and
// the controller is destroyed before the base detaches the forwarder.
struct InterstitialScene : ControllerScene {
    ApplovinInterstitialController controller{"inter", Context()};
    InterstitialScene() {
        // Making the controller leads to a first load; waiting for it and clearing the record lets
        // each test count calls from zero.
        RunUntil([&] { return sdk.Count("LoadInterstitial") == 1; });
        sdk.ClearCalls();
    }
    platform::ads::FullScreenAdEvents& Events() { return sdk.interstitialEvents; }
};

TEST(ApplovinInterstitialController, ASecondLoadFailureKillsTheFirstOnesDelayedLoad) {
    InterstitialScene s;
    s.Events().OnLoadFailed.Raise("inter", adstest::NoFill());
    s.Frame();  // a load in 2 s is waiting
    // The clock shows the time of the frame about to run, which is the one that handles the second
    // failure.
    const double secondHandled = s.clock.Time();
    s.Events().OnLoadFailed.Raise("inter", adstest::NoFill());
    s.RunFor(10);

    const auto loads = s.sdk.Calls("LoadInterstitial");
    ASSERT_EQ(loads.size(), 1u);
    // The first failure asked for a load after 2 s; the second replaces it with one after 4 s. Had
    // both survived, two loads would be recorded.
    EXPECT_EQ(loads[0].time - secondHandled, 4);
}

TEST(ApplovinInterstitialController, TheReloadAfterACloseIsTrackedTooSoALoadFailureReplacesIt) {
    InterstitialScene s;
    s.controller.ShowInterstitialAd([](bool) {}, true);
    const double handled = s.clock.Time();
    // Both events are queued for one frame: the close starts its reload, then the failure replaces
    // it before it reaches the SDK, leaving the one load after 2 s.
    s.Events().OnHidden.Raise("inter", adstest::Info("inter"));
    s.Events().OnLoadFailed.Raise("inter", adstest::NoFill());
    s.RunFor(10);

    const auto loads = s.sdk.Calls("LoadInterstitial");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].time - handled, 2);
}

TEST(ApplovinInterstitialController, ShowWithNothingReadyReportsFalseBeforeReturningAndLoadsNothing) {
    InterstitialScene s;
    std::vector<bool> outcomes;
    s.controller.ShowInterstitialAd([&](bool shown) { outcomes.push_back(shown); }, true);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // The extra time would expose a load or show that was merely delayed.
    s.RunFor(5);
    EXPECT_EQ(s.sdk.Count("ShowInterstitial"), 0);
    EXPECT_EQ(s.sdk.Count("LoadInterstitial"), 0);
    EXPECT_EQ(adstest::LogCount("-->> ShowInterstitialAd"), 1);
}

TEST(ApplovinInterstitialController, ARewardedInterstitialOfTheSameUnitCountsAsReady) {
    InterstitialScene s;
    EXPECT_FALSE(s.controller.IsAdReady());
    s.sdk.SetReady("rewardedInterstitial", "inter", true);
    EXPECT_TRUE(s.controller.IsAdReady());
    s.sdk.SetReady("rewardedInterstitial", "inter", false);
    // Readiness is per unit: an interstitial ready under another unit does not count.
    s.sdk.SetReady("interstitial", "other", true);
    EXPECT_FALSE(s.controller.IsAdReady());
}

TEST(ApplovinInterstitialController, CloseReportsTrueAndLoadsTheNextOnlyWithLoadNext) {
    for (bool withLoadNext : {true, false}) {
        SCOPED_TRACE(withLoadNext ? "withLoadNext" : "without");
        InterstitialScene s;
        s.sdk.SetReady("interstitial", "inter", true);
        std::vector<bool> outcomes;
        s.controller.ShowInterstitialAd([&](bool shown) { outcomes.push_back(shown); }, withLoadNext);
        EXPECT_EQ(s.sdk.Count("ShowInterstitial"), 1);
        // Starting the show reports nothing; the outcome waits for the close.
        EXPECT_TRUE(outcomes.empty());

        s.Events().OnDisplayed.Raise("inter", adstest::Info("inter"));
        s.Events().OnHidden.Raise("inter", adstest::Info("inter"));
        s.RunFor(2);
        EXPECT_EQ(outcomes, std::vector<bool>{true});
        EXPECT_EQ(s.sdk.Count("LoadInterstitial"), withLoadNext ? 1 : 0);
        EXPECT_EQ(adstest::LogCount("LOAD AD"), withLoadNext ? 1 : 0);
    }
}

TEST(ApplovinInterstitialController, AFailedDisplayReportsFalseAndReloadsWhateverWithLoadNextSays) {
    InterstitialScene s;
    s.sdk.SetReady("interstitial", "inter", true);
    std::vector<bool> outcomes;
    // Passing false shows that the reload below follows from the failed display and not from
    // withLoadNext.
    s.controller.ShowInterstitialAd([&](bool shown) { outcomes.push_back(shown); }, false);
    s.Events().OnDisplayFailed.Raise(
        "inter", platform::ads::MakeError(platform::ads::AdErrorCode::DisplayFailed), adstest::Info("inter"));
    s.RunFor(2);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(s.sdk.Count("LoadInterstitial"), 1);
}

TEST(ApplovinInterstitialController, ALaterRequestTakesThePendingPlaceAndTheEarlierCallerIsNeverCalled) {
    InterstitialScene s;
    s.sdk.SetReady("interstitial", "inter", true);
    int first = 0, second = 0;
    s.controller.ShowInterstitialAd([&](bool) { ++first; }, true);
    // Only one callback is kept: this request overwrites the first, so the single close reaches
    // the second alone.
    s.controller.ShowInterstitialAd([&](bool) { ++second; }, true);
    s.Events().OnHidden.Raise("inter", adstest::Info("inter"));
    s.RunFor(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(ApplovinInterstitialController, ACallbackMayMakeTheNextRequestFromInsideItself) {
    InterstitialScene s;
    std::vector<std::string> seen;
    s.controller.ShowInterstitialAd(
        [&](bool shown) {
            seen.push_back(shown ? "first true" : "first false");
            // No ad is ready, so both requests fail inside their own calls. The nested callback
            // must run as well, which means that finishing the first request may not disturb the
            // newly stored one.
            s.controller.ShowInterstitialAd(
                [&](bool again) { seen.push_back(again ? "second true" : "second false"); }, true);
        },
        true);
    EXPECT_EQ(seen, (std::vector<std::string>{"first false", "second false"}));
}

TEST(ApplovinInterstitialController, EventsActOnlyWhenTheDispatcherHandsThemToTheMainThread) {
    InterstitialScene s;
    s.sdk.SetReady("interstitial", "inter", true);
    int calls = 0;
    s.controller.ShowInterstitialAd([&](bool) { ++calls; }, true);
    s.Events().OnHidden.Raise("inter", adstest::Info("inter"));
    EXPECT_EQ(calls, 0) << "the raise itself must not run the handler";
    // The frame runs the dispatcher, which delivers the queued close.
    s.Frame();
    EXPECT_EQ(calls, 1);
}

}  // namespace
