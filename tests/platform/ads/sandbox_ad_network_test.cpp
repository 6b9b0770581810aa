/*
 * Drives the sandbox ad network through its whole life on a hand-moved clock and compares the
 * recorded events, as lines of text, with the exact sequence expected. Calls such as load, show
 * and close change state or queue work, and their events reach the recorder at a later Tick, so
 * most tests act, advance the clock and then take the lines. Timed behaviour, scripted outcomes in
 * manual mode, counters, logging and the wake-up times for a sleeping host are covered in turn.
 * The last test leaves deterministic mode to show that Tick does not block on event handlers.
 */
#include "platform/ads/sandbox_ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "tests/platform/ads/ad_event_recorder.h"

namespace platform::ads {
namespace {

using Lines = std::vector<std::string>;

// A deterministic network on a virtual clock, with every event recorded.
class SandboxAdNetworkTest : public ::testing::Test {
  protected:
    // May be called several times in one test. The old network goes before the recorder its events
    // are delivered to, and the new recorder is attached before any call can raise an event.
    // Deterministic mode is forced on, whatever the caller passes, because the tests read the
    // recorder right after a Tick.
    void Make(SandboxAdSettings settings = {}) {
        settings.deterministic = true;
        settings_ = settings;
        network_.reset();
        recorder_ = std::make_unique<testing::AdEventRecorder>();
        network_ = std::make_unique<SandboxAdNetwork>(settings);
        recorder_->Attach(*network_);
    }

    // Advance(0) is a Tick without the passing of time: it delivers what is already due and starts
    // nothing that needs a delay. The clock is not set back by Make, so it keeps running from one
    // network to the next.
    void Advance(double seconds) {
        now_ += seconds;
        network_->Tick(now_);
    }

    // Initialized and with the recorder emptied.
    void MakeInitialized(SandboxAdSettings settings = {}) {
        Make(settings);
        network_->SetSdkKey("key");
        network_->Initialize();
        Advance(settings_.initializeLatency);
        // Taking the event here leaves the test with an empty recorder. A fatal failure in a
        // helper returns from the helper only, so the calling test would still go on.
        ASSERT_EQ(recorder_->Take(), Lines{"initialized"});
    }

    void LoadInterstitialNow(const std::string& unit) {
        network_->LoadInterstitial(unit);
        Advance(settings_.loadLatency);
        // Also proves that nothing else was waiting, since the whole list is compared; earlier
        // events must have been taken before this helper is called.
        ASSERT_EQ(recorder_->Take(), Lines{"interstitial.loaded " + unit});
    }

    Lines Take() { return recorder_->Take(); }

    SandboxAdSettings settings_;
    double now_ = 0;
    // Declared before the network so that it is destroyed after it and outlives any event still
    // being delivered.
    std::unique_ptr<testing::AdEventRecorder> recorder_;
    std::unique_ptr<SandboxAdNetwork> network_;
};

TEST_F(SandboxAdNetworkTest, RaisesEveryEventOnAThreadOfItsOwn) {
    MakeInitialized();
    network_->LoadRewardedAd("r");
    network_->CreateBanner("b", BannerPosition::BottomCenter);
    network_->ShowInterstitial("nothing-loaded");
    Advance(settings_.loadLatency);
    network_->ShowRewardedAd("r");
    Advance(settings_.rewardSeconds);
    ASSERT_TRUE(network_->CloseShowing());
    Advance(0);
    // The nine are the failed interstitial show, two loads, then start, display and revenue of the
    // rewarded show, its reward, and the end and hidden events of the close.
    EXPECT_EQ(Take().size(), 9u);
    const auto threads = recorder_->Threads();
    // One thread for all events, and not the one that calls Tick, so app code has to bring its
    // reactions back to the main thread itself.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(SandboxAdNetworkTest, InitializedEventComesOnceAfterTheLatency) {
    Make({.initializeLatency = 0.5});
    network_->SetSdkKey("key");
    network_->Initialize();
    // A second call while the first is still under way must not add another event or start the
    // wait again.
    network_->Initialize();
    Advance(0.25);
    EXPECT_TRUE(Take().empty());
    // Two steps of 0.25 reach 0.5 exactly, as these fractions have exact binary values. The event
    // is due at the latency itself, not after it.
    Advance(0.25);
    EXPECT_EQ(Take(), Lines{"initialized"});
    // Initializing again once it is done is ignored too, however long the clock then runs.
    network_->Initialize();
    Advance(10);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SandboxAdNetworkTest, LoadsAndShowsBeforeInitializationFail) {
    Make();
    network_->LoadInterstitial("i");
    network_->ShowRewardedAd("r");
    EXPECT_TRUE(Take().empty()) << "events must never come inside the call";
    // Failures are queued like successes, in the order of the calls, and need a Tick but no
    // latency.
    Advance(0);
    EXPECT_EQ(Take(),
              (Lines{"interstitial.loadFailed i NotInitialized", "rewarded.displayFailed r NotInitialized"}));
    EXPECT_FALSE(network_->IsInterstitialReady("i"));
}

TEST_F(SandboxAdNetworkTest, LoadCompletesAfterTheLoadLatencyOfTickTime) {
    MakeInitialized({.loadLatency = 2});
    // Moves the clock before the request, so that the delay is seen to count from the load and not
    // from initialization.
    Advance(1);
    network_->LoadInterstitial("i");
    Advance(1.75);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(network_->IsInterstitialReady("i"));
    Advance(0.25);
    EXPECT_EQ(Take(), Lines{"interstitial.loaded i"});
    EXPECT_TRUE(network_->IsInterstitialReady("i"));
    // Readiness belongs to a format and a unit together: the same unit name in another format
    // stays unready, and so does another unit.
    EXPECT_FALSE(network_->IsRewardedInterstitialReady("i"));
    EXPECT_FALSE(network_->IsInterstitialReady("other"));
}

TEST_F(SandboxAdNetworkTest, FillRateDecidesEveryLoad) {
    struct Case {
        const char* name;
        double fillRate;
        int expectedFills;
    } cases[] = {{"never fills", 0, 0}, {"always fills", 1, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeInitialized({.fillRate = c.fillRate});
        // Forty requests for one unit are held side by side and each gets its own answer; none
        // replaces an earlier one.
        for (int i = 0; i < 40; ++i) network_->LoadAppOpenAd("a");
        Advance(settings_.loadLatency);
        int fills = 0, fails = 0;
        for (const auto& line : Take()) {
            fills += line == "appopen.loaded a";
            fails += line == "appopen.loadFailed a NoFill";
        }
        EXPECT_EQ(fills, c.expectedFills);
        // With both counts checked, every request is seen to have ended in exactly one of the two
        // outcomes.
        EXPECT_EQ(fails, 40 - c.expectedFills);
    }
}

TEST_F(SandboxAdNetworkTest, SameSeedGivesTheSameFills) {
    // Builds a fresh network for each run, so the random sequence starts again from the seed
    // instead of going on from the run before.
    auto run = [this](std::uint64_t seed) {
        MakeInitialized({.fillRate = 0.5, .seed = seed});
        for (int i = 0; i < 64; ++i) network_->LoadInterstitial("i");
        Advance(settings_.loadLatency);
        return Take();
    };
    const Lines first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
    const auto fills = std::count(first.begin(), first.end(), "interstitial.loaded i");
    // A rate of 0.5 has to give both outcomes among 64 loads; without this, a network that ignored
    // the rate could still pass the comparisons above.
    EXPECT_GT(fills, 0);
    EXPECT_LT(fills, 64);
}

TEST_F(SandboxAdNetworkTest, ManualModeCompletesNothingUntilScripted) {
    Make({.rewardSeconds = 1, .autoCloseSeconds = 3});
    network_->SetManual(true);
    network_->SetSdkKey("key");
    network_->Initialize();
    // Far beyond any delay in use, which shows that in manual mode time alone finishes nothing.
    Advance(100);
    EXPECT_TRUE(Take().empty());
    network_->CompleteInitialization();
    EXPECT_TRUE(Take().empty()) << "scripted outcomes come at the next Tick";
    Advance(0);
    EXPECT_EQ(Take(), Lines{"initialized"});

    network_->LoadRewardedAd("r");
    Advance(100);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(network_->PendingLoads(AdFormat::Rewarded), 1);
    // The second argument decides the outcome: true fills the request, false fails it with NoFill.
    ASSERT_TRUE(network_->CompleteOldestLoad(AdFormat::Rewarded, true));
    Advance(0);
    EXPECT_EQ(Take(), Lines{"rewarded.loaded r"});

    network_->ShowRewardedAd("r");
    // Showing needs no script: start, display and revenue come by themselves. The reward due after
    // 1 second and the close after 3 do not, although 100 seconds pass.
    Advance(100);
    EXPECT_EQ(Take(), (Lines{"show.started rewarded r", "rewarded.displayed r", "rewarded.revenue r"}));
    EXPECT_EQ(network_->ShowingFormat(), AdFormat::Rewarded) << "no reward and no close without a script";
}

TEST_F(SandboxAdNetworkTest, ScriptedInitializationAlsoCoversLaterRequests) {
    Make({.initializeLatency = 5});
    network_->SetManual(true);
    // Given before Initialize, the script is remembered, so the later call succeeds at the next
    // Tick without the 5 second latency.
    network_->CompleteInitialization();
    network_->Initialize();
    Advance(0);
    EXPECT_EQ(Take(), Lines{"initialized"});
}

TEST_F(SandboxAdNetworkTest, OldestWaitingLoadOfTheFormatCompletesFirst) {
    MakeInitialized();
    network_->SetManual(true);
    network_->LoadInterstitial("first");
    network_->LoadRewardedAd("rewarded");
    network_->LoadInterstitial("second");
    // Each format has its own first-in, first-out line: this call fails "first" and the next fills
    // "second". The third call finds no waiting interstitial and returns false, and the rewarded
    // load between them is untouched.
    ASSERT_TRUE(network_->CompleteOldestLoad(AdFormat::Interstitial, false));
    ASSERT_TRUE(network_->CompleteOldestLoad(AdFormat::Interstitial, true));
    EXPECT_FALSE(network_->CompleteOldestLoad(AdFormat::Interstitial, true));
    EXPECT_FALSE(network_->CompleteOldestLoad(AdFormat::AppOpen, true));
    Advance(0);
    EXPECT_EQ(Take(), (Lines{"interstitial.loadFailed first NoFill", "interstitial.loaded second"}));
    EXPECT_EQ(network_->PendingLoads(AdFormat::Rewarded), 1);
}

TEST_F(SandboxAdNetworkTest, ManualModeHoldsLoadsAlreadyUnderWayAndLeavingItRestartsThem) {
    MakeInitialized({.loadLatency = 1});
    network_->LoadInterstitial("early");
    Advance(0.5);
    network_->SetManual(true);
    network_->LoadInterstitial("late");
    Advance(5);
    EXPECT_TRUE(Take().empty());
    // Leaving manual mode gives both loads the full second again. The half second that "early" had
    // already waited is lost, so nothing arrives after 0.5 and both arrive after 1.0, in the order
    // they were requested.
    network_->SetManual(false);
    Advance(0.5);
    EXPECT_TRUE(Take().empty());
    Advance(0.5);
    EXPECT_EQ(Take(), (Lines{"interstitial.loaded early", "interstitial.loaded late"}));
}

TEST_F(SandboxAdNetworkTest, ShowOfALoadedAdDisplaysItAndUsesItUp) {
    MakeInitialized();
    LoadInterstitialNow("i");
    network_->ShowInterstitial("i");
    // State changes inside the call: the ad is open and its unit no longer ready before any Tick,
    // while the events are still to come.
    EXPECT_EQ(network_->ShowingFormat(), AdFormat::Interstitial);
    EXPECT_FALSE(network_->IsInterstitialReady("i"));
    Advance(0);
    EXPECT_EQ(Take(),
              (Lines{"show.started interstitial i", "interstitial.displayed i", "interstitial.revenue i"}));
    ASSERT_TRUE(network_->ClickShowing());
    ASSERT_TRUE(network_->CloseShowing());
    EXPECT_FALSE(network_->ShowingFormat());
    // There is nothing left to close, so the second call reports false and adds no events.
    EXPECT_FALSE(network_->CloseShowing());
    Advance(0);
    EXPECT_EQ(Take(),
              (Lines{"interstitial.clicked i", "show.ended interstitial i", "interstitial.hidden i"}));
    // A loaded ad serves one show; the unit needs another load before it can be shown again.
    network_->ShowInterstitial("i");
    Advance(0);
    EXPECT_EQ(Take(), Lines{"interstitial.displayFailed i AdNotReady"});
}

TEST_F(SandboxAdNetworkTest, ShowThatCannotDisplayFailsWithItsReason) {
    struct Case {
        const char* name;
        double displayFailureRate;
        bool scriptFailure;
        bool loadFirst;
        bool anotherOpen;
        std::string expected;
    } cases[] = {
        {"nothing loaded", 0, false, false, false, "appopen.displayFailed a AdNotReady"},
        {"scripted failure", 0, true, true, false, "appopen.displayFailed a DisplayFailed"},
        {"failure rate 1", 1, false, true, false, "appopen.displayFailed a DisplayFailed"},
        {"another ad open", 0, false, true, true, "appopen.displayFailed a AlreadyShowing"},
    };
    // Every case builds its own network, so no open ad or scripted failure carries over to the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeInitialized({.displayFailureRate = c.displayFailureRate});
        if (c.loadFirst) network_->LoadAppOpenAd("a");
        if (c.anotherOpen) network_->LoadInterstitial("i");
        Advance(settings_.loadLatency);
        // Drops the load events so that the lines taken below belong to the shows.
        Take();
        // Opened first, so that the app open ad is the one refused.
        if (c.anotherOpen) network_->ShowInterstitial("i");
        if (c.scriptFailure) {
            ASSERT_TRUE(network_->FailNextDisplay(AdFormat::AppOpen));
        }
        network_->ShowAppOpenAd("a");
        Advance(0);
        auto lines = Take();
        ASSERT_FALSE(lines.empty());
        // Only the last line is compared, because with another ad open its own start, display and
        // revenue lines come first.
        EXPECT_EQ(lines.back(), c.expected);
        // Native marks "no ad open" on both sides, which lets one comparison cover an empty result
        // and an open interstitial. A refused show must leave the ad that is already open in
        // place.
        EXPECT_EQ(network_->ShowingFormat().value_or(AdFormat::Native),
                  c.anotherOpen ? AdFormat::Interstitial : AdFormat::Native);
    }
}

TEST_F(SandboxAdNetworkTest, ScriptedDisplayFailureHitsOnlyTheNextShowOfItsFormat) {
    MakeInitialized();
    // Banners do not take a scripted display failure, and the return value says so.
    EXPECT_FALSE(network_->FailNextDisplay(AdFormat::Banner));
    ASSERT_TRUE(network_->FailNextDisplay(AdFormat::Interstitial));
    // Nothing is loaded, so this show fails for its own reason and does not use up the script,
    // which then hits the first show that could have displayed.
    network_->ShowInterstitial("i");
    Advance(0);
    EXPECT_EQ(Take(), Lines{"interstitial.displayFailed i AdNotReady"}) << "the scripted failure waits";
    LoadInterstitialNow("i");
    network_->ShowInterstitial("i");
    Advance(0);
    EXPECT_EQ(Take(), Lines{"interstitial.displayFailed i DisplayFailed"});
    LoadInterstitialNow("i");
    network_->ShowInterstitial("i");
    Advance(0);
    EXPECT_EQ(Take(),
              (Lines{"show.started interstitial i", "interstitial.displayed i", "interstitial.revenue i"}));
}

TEST_F(SandboxAdNetworkTest, RewardedAdRewardsWhileOpenThenClosesByItself) {
    MakeInitialized({.rewardSeconds = 5, .autoCloseSeconds = 8});
    network_->LoadRewardedAd("r");
    Advance(settings_.loadLatency);
    Take();
    network_->ShowRewardedAd("r");
    Advance(0);
    Take();
    // Both delays count from the show: at 4.5 seconds nothing, at 5 the reward, at 7.5 nothing, at
    // 8 the close.
    Advance(4.5);
    EXPECT_TRUE(Take().empty());
    Advance(0.5);
    EXPECT_EQ(Take(), Lines{"rewarded.reward r reward 1"});
    // The reward already given by time also blocks a scripted one.
    EXPECT_FALSE(network_->GrantReward()) << "one reward per show";
    Advance(2.5);
    EXPECT_TRUE(Take().empty());
    Advance(0.5);
    EXPECT_EQ(Take(), (Lines{"show.ended rewarded r", "rewarded.hidden r"}));
    EXPECT_FALSE(network_->ShowingFormat());
}

TEST_F(SandboxAdNetworkTest, RewardedAdClosedEarlyGrantsNoReward) {
    MakeInitialized({.rewardSeconds = 5});
    network_->LoadRewardedAd("r");
    Advance(settings_.loadLatency);
    network_->ShowRewardedAd("r");
    Advance(3);
    Take();
    ASSERT_TRUE(network_->CloseShowing());
    // Runs past the 5 second mark, where the reward would have been due, to show that closing
    // cancelled it.
    Advance(10);
    EXPECT_EQ(Take(), (Lines{"show.ended rewarded r", "rewarded.hidden r"}));
}

TEST_F(SandboxAdNetworkTest, ScriptedRewardThenCloseComeInThatOrder) {
    MakeInitialized();
    network_->SetManual(true);
    network_->LoadRewardedAd("r");
    ASSERT_TRUE(network_->CompleteOldestLoad(AdFormat::Rewarded, true));
    Advance(0);
    EXPECT_FALSE(network_->GrantReward()) << "nothing is open";
    network_->ShowRewardedAd("r");
    // The grant and the close are both called before a single Tick. They are queued behind the
    // show's own events, so the reward is still delivered before the ad is hidden.
    ASSERT_TRUE(network_->GrantReward());
    EXPECT_FALSE(network_->GrantReward());
    ASSERT_TRUE(network_->CloseShowing());
    Advance(0);
    EXPECT_EQ(Take(), (Lines{"rewarded.loaded r", "show.started rewarded r", "rewarded.displayed r",
                             "rewarded.revenue r", "rewarded.reward r reward 1", "show.ended rewarded r",
                             "rewarded.hidden r"}));
}

TEST_F(SandboxAdNetworkTest, InterstitialGrantsNoReward) {
    MakeInitialized({.rewardSeconds = 1});
    LoadInterstitialNow("i");
    network_->ShowInterstitial("i");
    EXPECT_FALSE(network_->GrantReward());
    Advance(5);
    // The space after the word matters: reward lines end in "reward 1", while names such as
    // "rewarded.loaded" do not match.
    for (const auto& line : Take()) EXPECT_EQ(line.find("reward "), std::string::npos) << line;
}

TEST_F(SandboxAdNetworkTest, CountsLoadRequestsAndShowCallsPerFormat) {
    MakeInitialized({.fillRate = 0});
    network_->LoadInterstitial("i");
    network_->LoadInterstitial("i");
    network_->LoadRewardedAd("r");
    // Calls are counted when made, whatever comes of them: no ad can fill at this rate, yet the
    // failed shows count.
    network_->ShowInterstitial("i");
    network_->ShowRewardedAd("r");
    network_->ShowRewardedAd("r");
    // Creating the banner makes its load request by itself, hence one load. Showing it twice
    // counts two shows although the second changes nothing visible.
    network_->CreateBanner("b", BannerPosition::BottomCenter);
    network_->ShowBanner("b");
    network_->ShowBanner("b");
    network_->CreateLoader("n")->LoadAd({});
    struct Case {
        AdFormat format;
        int loads, shows;
    } cases[] = {{AdFormat::Interstitial, 2, 1},
                 {AdFormat::Rewarded, 1, 2},
                 {AdFormat::AppOpen, 0, 0},
                 {AdFormat::Banner, 1, 2},
                 {AdFormat::Native, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.format)));
        EXPECT_EQ(network_->LoadRequests(c.format), c.loads);
        EXPECT_EQ(network_->Shows(c.format), c.shows);
    }
}

TEST_F(SandboxAdNetworkTest, BannerIsCreatedHiddenAndFollowsShowAndHide) {
    MakeInitialized();
    network_->CreateBanner("b", BannerPosition::BottomCenter);
    network_->SetBannerBackgroundColor("b", engine::Color{0, 0, 0, 0});
    // Creation starts the load but not the display. While hidden the banner cannot be clicked, and
    // finishing the load does not reveal it.
    EXPECT_FALSE(network_->BannerVisible());
    EXPECT_FALSE(network_->ClickBanner("b"));
    Advance(settings_.loadLatency);
    EXPECT_EQ(Take(), Lines{"banner.loaded b"});
    EXPECT_FALSE(network_->BannerVisible());

    network_->ShowBanner("b");
    network_->ShowBanner("b");
    EXPECT_TRUE(network_->BannerVisible());
    ASSERT_TRUE(network_->ClickBanner("b"));
    Advance(0);
    // Two calls to show bring a single revenue event, and one click gives clicked, expanded and
    // collapsed together.
    EXPECT_EQ(Take(),
              (Lines{"banner.revenue b", "banner.clicked b", "banner.expanded b", "banner.collapsed b"}));

    network_->HideBanner("b");
    EXPECT_FALSE(network_->BannerVisible());
    // Hiding keeps the banner: its load, position and colour remain, and only its visibility is
    // gone.
    const auto banners = network_->Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].adUnitId, "b");
    EXPECT_EQ(banners[0].position, BannerPosition::BottomCenter);
    EXPECT_EQ(banners[0].backgroundColor, (engine::Color{0, 0, 0, 0}));
    EXPECT_TRUE(banners[0].loaded);
    EXPECT_FALSE(banners[0].visible);
}

TEST_F(SandboxAdNetworkTest, ABannerThatWasNeverCreatedIsLoggedWithoutItsUnitId) {
    MakeInitialized();
    // The log is shared by the process, so lines from earlier work are dropped before counting.
    engine::Log::Clear();
    network_->SetBannerBackgroundColor("ca-unit-4f2a", engine::Color{0, 0, 0, 0});
    network_->ShowBanner("ca-unit-4f2a");
    std::vector<std::string> warnings;
    for (const auto& line : engine::Log::Lines())
        if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
    // One warning from each of the two calls above; neither throws or creates the banner.
    ASSERT_EQ(warnings.size(), 2u);
    for (const auto& warning : warnings) {
        EXPECT_NE(warning.find("no banner was created"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("ca-unit-4f2a"), std::string::npos) << warning;
    }
}

TEST_F(SandboxAdNetworkTest, FailedBannerLoadIsTriedAgain) {
    MakeInitialized({.loadLatency = 1, .fillRate = 0, .bannerRetrySeconds = 10});
    network_->CreateBanner("b", BannerPosition::BottomCenter);
    Advance(1);
    EXPECT_EQ(Take(), Lines{"banner.loadFailed b NoFill"});
    // Counted from the creation, the load fails at 1 second and the retry waits 10 more: no second
    // request at 10.5, one at 11, and its failure at 12.
    Advance(9.5);
    EXPECT_EQ(network_->LoadRequests(AdFormat::Banner), 1);
    Advance(0.5);
    EXPECT_EQ(network_->LoadRequests(AdFormat::Banner), 2);
    Advance(1);
    EXPECT_EQ(Take(), Lines{"banner.loadFailed b NoFill"});
}

TEST_F(SandboxAdNetworkTest, BannerInManualModeWaitsForItsScriptedLoad) {
    MakeInitialized();
    network_->SetManual(true);
    network_->CreateBanner("b", BannerPosition::BottomCenter);
    network_->ShowBanner("b");
    Advance(100);
    EXPECT_TRUE(Take().empty());
    // The load is still waiting after 100 seconds although the banner was shown, so the script
    // finds it and can fail it.
    ASSERT_TRUE(network_->CompleteOldestLoad(AdFormat::Banner, false));
    Advance(100);
    EXPECT_EQ(Take(), Lines{"banner.loadFailed b NoFill"});
    EXPECT_EQ(network_->LoadRequests(AdFormat::Banner), 1) << "no retry by itself in manual mode";
}

TEST_F(SandboxAdNetworkTest, SdkKeyNeverReachesTheLog) {
    engine::Log::Clear();
    Make();
    network_->Initialize();
    // Without a key the call leaves exactly one line. The second half sets a key and then takes
    // the paths that may log, to search their lines for it.
    const auto lines = engine::Log::Lines();
    ASSERT_EQ(lines.size(), 1u) << "a missing key is worth a warning";
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);

    engine::Log::Clear();
    Make();
    network_->SetSdkKey("SecretKey0123456789");
    network_->Initialize();
    Advance(settings_.initializeLatency);
    network_->SetBannerBackgroundColor("missing", {});
    network_->ShowBanner("missing");
    network_->LoadInterstitial("i");
    Advance(settings_.loadLatency);
    // Searches for the beginning of the key rather than the whole, so a shortened form of it would
    // be found as well.
    for (const auto& line : engine::Log::Lines()) EXPECT_EQ(line.text.find("SecretKey"), std::string::npos);
}

// A host that sleeps between frames asks when to tick next and hears of events raised meanwhile.
TEST_F(SandboxAdNetworkTest, NextEventTimeIsTheTickThatRaisesTheNextEventAndTheWakeFollowsEvents) {
    MakeInitialized({.initializeLatency = 0.5, .loadLatency = 2});
    // Atomic because the wake may be called from the thread that raises the events.
    std::atomic<int> wakes{0};
    network_->SetWake([&wakes] { ++wakes; });
    // Infinity means that no Tick is needed until something new is requested.
    EXPECT_EQ(network_->NextEventTime(), std::numeric_limits<double>::infinity());
    network_->LoadInterstitial("i");
    // An absolute time on the Tick clock: initialized at 0.5 plus the load latency of 2. It stays
    // the same as the clock moves towards it.
    EXPECT_DOUBLE_EQ(network_->NextEventTime(), 2.5);
    Advance(1.75);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(wakes, 0);
    EXPECT_DOUBLE_EQ(network_->NextEventTime(), 2.5);
    Advance(0.25);
    EXPECT_EQ(Take(), Lines{"interstitial.loaded i"});
    EXPECT_EQ(wakes, 1) << "after the action that raised the event";
    EXPECT_EQ(network_->NextEventTime(), std::numeric_limits<double>::infinity());

    bool ran = false;
    network_->RunOnMainThread([&ran] { ran = true; });
    EXPECT_EQ(wakes, 2);
    // Minus infinity lies before any clock value, so a host comparing times runs at once. After
    // Update has run the queued action the answer is infinity again.
    EXPECT_EQ(network_->NextEventTime(), -std::numeric_limits<double>::infinity()) << "Update has work now";
    network_->Update();
    EXPECT_TRUE(ran);
    EXPECT_EQ(network_->NextEventTime(), std::numeric_limits<double>::infinity());
    // The callback refers to a local counter, while the network belongs to the fixture and
    // outlives this body, so it has to be detached here.
    network_->SetWake({});
}

TEST(SandboxAdSettings, OutOfRangeValuesAreRejectedByName) {
    struct Case {
        const char* name;
        SandboxAdSettings settings;
    } cases[] = {
        {"fillRate", {.fillRate = 1.5}},
        {"displayFailureRate", {.displayFailureRate = -0.1}},
        {"loadLatency", {.loadLatency = -1}},
        {"initializeLatency", {.initializeLatency = -1}},
    };
    // The name serves twice: as the trace and as the text the exception has to contain, so the
    // message must name the setting that was out of range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SandboxAdNetwork network(c.settings);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
}

TEST(SandboxAdNetworkThreads, TickDoesNotWaitForTheWorkerOutsideDeterministicMode) {
    SandboxAdNetwork network({.initializeLatency = 0, .deterministic = false});
    std::mutex mutex;
    std::condition_variable changed;
    bool tickReturned = false, handlerSawReturn = false, handlerDone = false;
    // The handler holds itself up until the test reports that Tick has returned. If Tick waited
    // for the handler, neither could go on, and the 10 second limit turns that deadlock into a
    // failed check.
    network.OnSdkInitialized.Subscribe([&](const SdkConfiguration&) {
        std::unique_lock lock(mutex);
        handlerSawReturn = changed.wait_for(lock, std::chrono::seconds(10), [&] { return tickReturned; });
        handlerDone = true;
        changed.notify_all();
    });
    network.SetSdkKey("key");
    network.Initialize();
    network.Tick(1);
    // Taken after Tick, never across it. The handler gives up the mutex while it waits, and the
    // predicate keeps the result right whichever side gets there first.
    std::unique_lock lock(mutex);
    tickReturned = true;
    changed.notify_all();
    // Waits for the handler to finish because it uses the locals of this test by reference.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return handlerDone; }));
    EXPECT_TRUE(handlerSawReturn) << "Tick waited for the handler";
}

}  // namespace
}  // namespace platform::ads
