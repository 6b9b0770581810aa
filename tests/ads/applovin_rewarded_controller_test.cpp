// The rewarded controller: only its load-failure path tracks the delayed load, so the reloads after a
// close or a failed display survive a later failure; the pending callback reports the reward, or false
// at once when nothing is ready, and nothing at all for a close without the reward.
#include "ads/applovin_rewarded_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "ads/ad_test_scene.h"

namespace {

using adstest::ControllerScene;

// Each test starts from a controller that has already made its first load, then raises SDK events
// by hand and advances virtual time to see which loads, log lines and callback results follow. The
// constructor discards the calls and log lines of that first load, so counts and lists in the
// tests hold only what the test itself caused. Delays are measured from the clock time at which
// the events are raised.
struct RewardedScene : ControllerScene {
    ApplovinRewardedController controller{"reward", Context()};
    RewardedScene() {
        // The first load must have reached the SDK before the calls are cleared; clearing earlier
        // would let it turn up later as an extra load in a test's count.
        RunUntil([&] { return sdk.Count("LoadRewardedAd") == 1; });
        sdk.ClearCalls();
        engine::Log::Clear();
    }
    platform::ads::RewardedAdEvents& Events() { return sdk.rewardedEvents; }
};

TEST(ApplovinRewardedController, TheReloadAfterACloseIsNotKilledByALoadFailure) {
    RewardedScene s;
    const double handled = s.clock.Time();
    s.Events().OnHidden.Raise("reward", adstest::Info("reward"));
    // Both events are raised with no frame between them, so the reload after the close is still
    // pending when the failure arrives. If the failure cancelled that reload, only the load at 2 s
    // would be left.
    s.Events().OnLoadFailed.Raise("reward", adstest::NoFill());
    s.RunFor(10);

    const auto loads = s.sdk.Calls("LoadRewardedAd");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].time - handled, adstest::kStep)
        << "the untracked reload after the close, a frame later";
    EXPECT_EQ(loads[1].time - handled, 2) << "the tracked reload after the failure";
}

TEST(ApplovinRewardedController, ASecondLoadFailureKillsOnlyTheTrackedLoad) {
    RewardedScene s;
    s.Events().OnLoadFailed.Raise("reward", adstest::NoFill());
    s.Frame();  // tracked load in 2 s
    const double secondHandled = s.clock.Time();
    // At this point the first failure's load is still waiting out its 2 s. The failed display adds
    // an untracked reload and the second failure a tracked one after 4 s, so three loads would
    // appear if the second failure did not cancel the first one's.
    s.Events().OnDisplayFailed.Raise("reward",
                                     platform::ads::MakeError(platform::ads::AdErrorCode::DisplayFailed),
                                     adstest::Info("reward"));
    s.Events().OnLoadFailed.Raise("reward", adstest::NoFill());
    s.RunFor(10);

    const auto loads = s.sdk.Calls("LoadRewardedAd");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].time - secondHandled, adstest::kStep)
        << "the untracked reload after the failed display";
    EXPECT_EQ(loads[1].time - secondHandled, 4) << "the first failure's load was killed";
}

TEST(ApplovinRewardedController, LogsEachLoadBeforeItWaitsAndEachOutcome) {
    RewardedScene s;
    s.Events().OnLoadFailed.Raise("reward",
                                  platform::ads::ErrorInfo{platform::ads::AdErrorCode::NoFill, "no fill"});
    s.Frame();
    // The whole list is compared, so the order counts too: the failure is logged first, then the
    // load is announced, although one frame is far too short for that load to reach the SDK.
    EXPECT_EQ(adstest::LogTexts(),
              (std::vector<std::string>{"REWARDED LOAD FAILED no fill", "LOAD REWARDED"}));
    EXPECT_EQ(s.sdk.Count("LoadRewardedAd"), 0) << "the load itself waits its 2 seconds";
    s.Events().OnLoaded.Raise("reward", adstest::Info("reward"));
    s.Frame();
    EXPECT_EQ(adstest::LogCount("REWARDED LOADED"), 1);
    EXPECT_EQ(s.controller.RetryAttempt(), 0);
}

TEST(ApplovinRewardedController, TheRewardReportsTrueOnceAndACloseReportsNothing) {
    RewardedScene s;
    s.sdk.SetReady("rewarded", "reward", true);
    std::vector<bool> outcomes;
    s.controller.ShowRewardedAd([&](bool rewarded) { outcomes.push_back(rewarded); });
    EXPECT_EQ(s.sdk.Count("ShowRewardedAd"), 1);
    EXPECT_EQ(adstest::LogCount("-->> ShowRewardedAd"), 1);

    s.Events().OnDisplayed.Raise("reward", adstest::Info("reward"));
    s.Events().OnReceivedReward.Raise("reward", platform::ads::Reward{"coins", 1}, adstest::Info("reward"));
    s.Frame();
    // The result is checked before OnHidden is raised, which shows that the reward event alone
    // delivers it.
    EXPECT_EQ(outcomes, std::vector<bool>{true}) << "the reward comes before the close";
    s.Events().OnHidden.Raise("reward", adstest::Info("reward"));
    s.RunFor(1);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    // Calls were cleared in the scene's constructor, so this one load is the reload after the
    // close; the display and the reward add none.
    EXPECT_EQ(s.sdk.Count("LoadRewardedAd"), 1);
}

TEST(ApplovinRewardedController, NothingReadyReportsFalseAtOnceAndAFailedDisplayReportsNothing) {
    RewardedScene s;
    std::vector<bool> outcomes;
    s.controller.ShowRewardedAd([&](bool rewarded) { outcomes.push_back(rewarded); });
    // No frame has run since the call, so the callback must have been invoked inside
    // ShowRewardedAd() itself.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(s.sdk.Count("ShowRewardedAd"), 0);

    s.sdk.SetReady("rewardedInterstitial", "reward", true);
    s.controller.ShowRewardedAd([&](bool rewarded) { outcomes.push_back(rewarded); });
    EXPECT_EQ(s.sdk.Count("ShowRewardedAd"), 1) << "a rewarded interstitial of the unit counts as ready";
    s.Events().OnDisplayFailed.Raise("reward",
                                     platform::ads::MakeError(platform::ads::AdErrorCode::DisplayFailed),
                                     adstest::Info("reward"));
    s.RunFor(1);
    // The list still holds only the false of the first attempt: the second callback is not called
    // for the failed display, while the reload below still happens.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(s.sdk.Count("LoadRewardedAd"), 1);
}

}  // namespace
