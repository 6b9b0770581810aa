// The ad manager: start-up, pacing on the local wall clock, the rewarded chance, banner gating, the
// app-open ad on resume, and the promise that every caller's callback runs exactly once, on the main
// thread, where the manager says it does.
#include "ads/applovin_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_test_scene.h"
#include "ads/applovin_banner_controller.h"
#include "ads/applovin_interstitial_controller.h"
#include "platform/ads/sandbox_ad_network.h"

namespace {

using namespace std::chrono_literals;

// Runs a real ApplovinManager against the recording SDK. The constructor stops once the manager
// has called Initialize; unless told otherwise it then also raises the initialized event, so the
// ad controllers exist. Tests play the SDK's part by raising its events and then running a frame.
struct ManagerScene {
    engine::VirtualClock clock{adstest::kStep, adstest::FixedWallStart()};
    adstest::FakeMediationSdk sdk{clock};
    engine::Scene scene{clock};
    ApplovinManager* ads = nullptr;

    explicit ManagerScene(bool initialize = true) {
        engine::Log::Clear();
        scene.Platform().mediation = &sdk;
        ads = &scene.CreateRoot("Ads").AddComponent<ApplovinManager>();
        ads->sdkKey = "SandboxTestKey";
        ads->bannerAdKey = "banner";
        ads->interstitialAdKey = "inter";
        ads->rewardedAdKey = "reward";
        ads->appOpenAdKey = "open";
        scene.Start();
        adstest::RunUntil(
            scene, clock, [&] { return sdk.Count("Initialize") == 1; }, 5);
        if (initialize) Initialize();
    }
    void Initialize() {
        sdk.OnSdkInitialized.Raise(platform::ads::SdkConfiguration{});
        // The event only queues work; this frame is where the manager creates its controllers.
        scene.RunFrame();
    }
    void Frame() { scene.RunFrame(); }
    void RunFor(double seconds) { adstest::RunFor(scene, clock, seconds); }
    // Runs frames until the next frame's wall clock is `when`.
    void RunUntilWall(engine::WallClock::time_point when) {
        while (clock.Now() < when) scene.RunFrame();
    }
    int Shows() const { return sdk.Count("ShowInterstitial") + sdk.Count("ShowRewardedAd"); }

    // Shows an interstitial and closes it; returns the wall-clock time of the frame that handled the close.
    engine::WallClock::time_point ShowAndCloseInterstitial() {
        sdk.SetReady("interstitial", "inter", true);
        engine::WallClock::time_point closedAt{};
        // The callback runs in the frame that handles the close, so it reads the very time from
        // which pacing counts.
        ads->ShowInterstitialAd([&] { closedAt = clock.Now(); }, true);
        // A refused request would call back at once and give the wrong time; this check catches
        // it.
        EXPECT_EQ(sdk.Calls().back().op, "ShowInterstitial");
        sdk.interstitialEvents.OnHidden.Raise("inter", adstest::Info("inter"));
        Frame();
        return closedAt;
    }
    // Whether an interstitial request right now is let through to the SDK.
    bool InterstitialAllowed() {
        // With an ad ready on an initialized manager, a refusal comes from pacing.
        sdk.SetReady("interstitial", "inter", true);
        const int before = sdk.Count("ShowInterstitial");
        int called = 0;
        ads->ShowInterstitialAd([&] { ++called; }, true);
        const bool allowed = sdk.Count("ShowInterstitial") > before;
        EXPECT_EQ(called, allowed ? 0 : 1) << "a refused request calls back inside the call";
        // A passed request is ended by a failed display, since a close would start a new gap. The
        // helper can therefore be called repeatedly without moving the gap, though a first request
        // made here uses up the first-run pass.
        if (allowed) {
            sdk.interstitialEvents.OnDisplayFailed.Raise(
                "inter", platform::ads::MakeError(platform::ads::AdErrorCode::DisplayFailed),
                adstest::Info("inter"));
            Frame();
            EXPECT_EQ(called, 1);
        }
        return allowed;
    }
};

TEST(ApplovinManager, StartsBothSdksAndCreatesTheControllersOnTheInitializedEvent) {
    ManagerScene s(false);
    const auto calls = s.sdk.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "SetSdkKey");
    EXPECT_EQ(calls[1].op, "Initialize");
    EXPECT_GE(calls[0].time, 0.1) << "the key is given after the 0.1 s wait";
    EXPECT_EQ(s.sdk.SdkKey(), "SandboxTestKey");
    EXPECT_FALSE(s.ads->IsInitialized());
    EXPECT_EQ(s.ads->Interstitial(), nullptr);

    s.Initialize();
    EXPECT_TRUE(s.ads->IsInitialized());
    ASSERT_NE(s.ads->Banner(), nullptr);
    ASSERT_NE(s.ads->Interstitial(), nullptr);
    ASSERT_NE(s.ads->Rewarded(), nullptr);
    ASSERT_NE(s.ads->AppOpen(), nullptr);
    EXPECT_EQ(s.ads->Interstitial()->AdsKey(), "inter");
    // Gives the first loads of the three full-screen controllers time to reach the SDK.
    s.RunFor(1);
    for (const char* op : {"LoadInterstitial", "LoadRewardedAd", "LoadAppOpenAd"}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(s.sdk.Count(op), 1);
    }
    EXPECT_EQ(s.sdk.Calls("CreateBanner bottom")[0].unit, "banner");
    // The SDK key must not appear in any log line.
    for (const auto& line : adstest::LogTexts())
        EXPECT_EQ(line.find("SandboxTestKey"), std::string::npos) << line;
}

TEST(ApplovinManager, TheInitializedEventFromAnotherThreadActsOnlyOnTheMainThreadInTheNextFrame) {
    ManagerScene s(false);
    std::thread sdkThread([&] { s.sdk.OnSdkInitialized.Raise(platform::ads::SdkConfiguration{}); });
    // After the join the raise has surely finished, so the checks below show that it was queued,
    // not that the thread was late.
    sdkThread.join();
    EXPECT_FALSE(s.ads->IsInitialized());
    EXPECT_EQ(s.ads->Interstitial(), nullptr);
    s.Frame();
    EXPECT_TRUE(s.ads->IsInitialized());
}

TEST(ApplovinManager, BeforeInitializationRequestsCallBackAtOnceAndBannerCallsAreDropped) {
    ManagerScene s(false);
    int interstitial = 0, rewarded = 0, failed = 0;
    s.ads->ShowInterstitialAd([&] { ++interstitial; }, true);
    // Before initialization the success callback runs, not the failure one, so a caller waiting
    // for the ad goes on without it.
    s.ads->ShowRewardedAd([&] { ++rewarded; }, [&] { ++failed; });
    s.ads->ShowBanner();
    s.ads->HideBanner();
    s.ads->ShowAppOpenAd();
    s.ads->LoadAppOpenAd();
    s.ads->LoadInterstitialAd();
    // A resume would ask for an app-open ad; without controllers it must do nothing.
    s.scene.SetPaused(true);
    s.scene.SetPaused(false);
    EXPECT_EQ(interstitial, 1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(s.ads->IsInterstitialReady());
    EXPECT_FALSE(s.ads->IsRewardedReady());
    EXPECT_EQ(s.sdk.Calls().size(), 2u) << "only the key and the initialization reached the SDK";

    s.Initialize();
    EXPECT_EQ(s.sdk.Count("ShowBanner"), 0) << "the early ShowBanner was not remembered";
    s.ads->ShowBanner();
    // The second call matches the banner's state and makes no SDK call.
    s.ads->ShowBanner();
    EXPECT_EQ(s.sdk.Count("ShowBanner"), 1);
    s.ads->HideBanner();
    EXPECT_EQ(s.sdk.Count("HideBanner"), 2) << "one at creation, one now";
}

TEST(ApplovinManager, TheFirstRequestPassesPacingThroughIsFirstRun) {
    ManagerScene s;
    ASSERT_LT(s.clock.Time(), 5) << "still within adsDelay of start-up";
    EXPECT_TRUE(s.InterstitialAllowed());
    // The failed display inside the helper leaves the gap alone, so the second refusal rests on
    // the start-up time only.
    EXPECT_FALSE(s.InterstitialAllowed()) << "isFirstRun was cleared and start-up is less than 5 s ago";
}

TEST(ApplovinManager, AClosedInterstitialKeepsFullScreenAdsAwayForExactlyAdsDelay) {
    ManagerScene s;
    const auto closedAt = s.ShowAndCloseInterstitial();
    // Quarter-second frames make 4.75 s the last frame before the 5 s delay ends: refused there,
    // let through one frame later.
    s.RunUntilWall(closedAt + 4750ms);
    EXPECT_FALSE(s.InterstitialAllowed());
    int rewarded = 0;
    // Rewarded requests share the gap left by the interstitial.
    s.ads->ShowRewardedAd([&] { ++rewarded; }, [] {});
    EXPECT_EQ(rewarded, 1) << "a refused rewarded request calls back at once";
    EXPECT_EQ(s.sdk.Count("ShowRewardedAd"), 0);

    s.RunUntilWall(closedAt + 5s);
    ASSERT_EQ(s.clock.Now(), closedAt + 5s);
    // Each pacing check logs the elapsed seconds, so this line is absent until the check at
    // exactly 5 s.
    EXPECT_EQ(adstest::LogCount("CALT -> 5"), 0);
    EXPECT_TRUE(s.InterstitialAllowed()) << "exactly adsDelay later";
    EXPECT_EQ(adstest::LogCount("CALT -> 5"), 1);
}

TEST(ApplovinManager, RewardedAdsFailedDisplaysAndEmptyRequestsLeaveTheGapWhereItWas) {
    ManagerScene s;
    const auto closedAt = s.ShowAndCloseInterstitial();
    // From here pacing lets requests through. The steps below take well under 5 s, so if one of
    // them restarted the gap, the last checks would be refused.
    s.RunUntilWall(closedAt + 5s);

    // A rewarded ad watched to its end.
    s.ads->rewardedChance = 1;
    s.sdk.SetReady("rewarded", "reward", true);
    int rewarded = 0;
    // The chance of 1 sends any draw to the rewarded ad.
    s.ads->ShowRewardedAd([&] { ++rewarded; }, [] {});
    ASSERT_EQ(s.sdk.Count("ShowRewardedAd"), 1);
    s.sdk.rewardedEvents.OnReceivedReward.Raise("reward", {"coins", 1}, adstest::Info("reward"));
    s.sdk.rewardedEvents.OnHidden.Raise("reward", adstest::Info("reward"));
    s.Frame();
    EXPECT_EQ(rewarded, 1);

    // A request that finds nothing loaded.
    s.sdk.SetReady("interstitial", "inter", false);
    int empty = 0;
    s.ads->ShowInterstitialAd([&] { ++empty; }, true);
    EXPECT_EQ(empty, 1);

    // An interstitial whose display fails (InterstitialAllowed fails it), then one more right after.
    EXPECT_TRUE(s.InterstitialAllowed());
    s.Frame();
    EXPECT_TRUE(s.InterstitialAllowed());
}

TEST(ApplovinManager, SettingTheClockBackRefusesAdsUntilItPassesTheGapAgain) {
    ManagerScene s;
    const auto closedAt = s.ShowAndCloseInterstitial();
    // The wall clock moves back by a minute; after 30 s it still stands about 30 s before the
    // recorded close, and a negative gap is below 5 s.
    s.clock.MoveWallClock(-60);
    s.RunFor(30);
    EXPECT_FALSE(s.InterstitialAllowed()) << "the elapsed time is negative";
    // Takes about 35 s more of virtual time, to reach the old close time and 4.75 s beyond it.
    s.RunUntilWall(closedAt + 4750ms);
    EXPECT_FALSE(s.InterstitialAllowed());
    s.RunUntilWall(closedAt + 5s);
    EXPECT_TRUE(s.InterstitialAllowed());
}

TEST(ApplovinManager, TheRewardedChanceSendsADrawAboveItToAnInterstitial) {
    struct Case {
        const char* name;
        float chance;
        float draw;
        bool rewardedShown;
    } cases[] = {
        {"chance 1, draw 1", 1, 1, true},
        {"chance 1, draw 0", 1, 0, true},
        {"chance 0, draw 0 still passes", 0, 0, true},
        {"chance 0, any other draw", 0, 0.001f, false},
        {"a draw of exactly the chance", 0.8f, 0.8f, true},
        {"a draw just above the chance", 0.8f, 0.80001f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerScene s;
        s.ads->rewardedChance = c.chance;
        // Both ads are ready, so the draw alone decides which path is taken.
        s.sdk.SetReady("rewarded", "reward", true);
        s.sdk.SetReady("interstitial", "inter", true);
        s.scene.Rand().QueueDraws({c.draw});
        int called = 0;
        s.ads->ShowRewardedAd([&] { ++called; }, [] {});
        EXPECT_EQ(s.sdk.Count("ShowRewardedAd"), c.rewardedShown ? 1 : 0);
        // The interstitial path runs pacing again: the second check is refused within adsDelay of
        // start-up, so the callback runs at once with no ad.
        EXPECT_EQ(s.sdk.Count("ShowInterstitial"), 0);
        EXPECT_EQ(called, c.rewardedShown ? 0 : 1);
        // Counts log lines that begin with the pacing prefix: one check for a rewarded show, two
        // when the request goes on to the interstitial. The first check passes as the first run.
        int calt = 0;
        for (const auto& line : adstest::LogTexts()) calt += line.rfind("CALT -> ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(calt, c.rewardedShown ? 1 : 2);
    }
}

TEST(ApplovinManager, ARewardedRequestSentToTheInterstitialShowsItWhenPacingAllows) {
    ManagerScene s;
    // Past the 5 s delay since start-up, the second pacing check passes as well, unlike in the
    // table test above.
    s.RunFor(5);
    s.ads->rewardedChance = 0;
    s.sdk.SetReady("interstitial", "inter", true);
    // 0.5 is above the chance of 0, so the request goes to the interstitial.
    s.scene.Rand().QueueDraws({0.5f});
    int called = 0;
    s.ads->ShowRewardedAd([&] { ++called; }, [] {});
    EXPECT_EQ(s.sdk.Count("ShowInterstitial"), 1);
    EXPECT_EQ(called, 0);
    s.sdk.interstitialEvents.OnHidden.Raise("inter", adstest::Info("inter"));
    s.Frame();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(s.InterstitialAllowed()) << "it was a paced interstitial: the gap starts at its close";
}

TEST(ApplovinManager, ARewardedAdClosedBeforeTheRewardCallsNeitherCallback) {
    ManagerScene s;
    s.ads->rewardedChance = 1;
    s.sdk.SetReady("rewarded", "reward", true);
    int success = 0, fail = 0;
    s.ads->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    // The close comes with no OnReceivedReward before it; a caller must not count on either
    // callback in this case.
    s.sdk.rewardedEvents.OnHidden.Raise("reward", adstest::Info("reward"));
    s.RunFor(1);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(fail, 0);
}

TEST(ApplovinManager, EveryResumeShowsTheAppOpenAdOrLoadsOneAndAPauseDoesNothing) {
    ManagerScene s;
    // Lets the initial loads go out first, so that the cleared record holds only what pause and
    // resume cause.
    s.RunFor(1);
    s.sdk.ClearCalls();
    s.scene.SetPaused(true);
    EXPECT_TRUE(s.sdk.Calls().empty());
    s.scene.SetPaused(false);
    // No frame has run: the resume asks for the load inside the call.
    EXPECT_EQ(s.sdk.Ops(), std::vector<std::string>{"LoadAppOpenAd"});

    s.sdk.SetReady("appopen", "open", true);
    // Starts a fresh pacing gap, under which an interstitial would be refused.
    s.ShowAndCloseInterstitial();
    s.sdk.ClearCalls();
    // Two resumes without a pause between them count separately, and each finds the ad still
    // marked ready.
    s.scene.SetPaused(false);
    s.scene.SetPaused(false);
    EXPECT_EQ(s.sdk.Count("ShowAppOpenAd"), 2) << "no pacing, also right after another full-screen ad";
}

TEST(ApplovinManager, AnAppOpenLoadRaisesOnOpenAdLoadedOnStart) {
    ManagerScene s;
    int raised = 0;
    s.ads->OnOpenAdLoadedOnStart().AddListener([&] { ++raised; });
    s.sdk.appOpenEvents.OnLoaded.Raise("open", adstest::Info("open"));
    s.Frame();
    EXPECT_EQ(raised, 1);
    s.sdk.SetReady("appopen", "open", true);
    s.ads->ShowAppOpenAd();
    EXPECT_EQ(s.sdk.Count("ShowAppOpenAd"), 1);
}

TEST(ApplovinManager, ReadinessNeedsInitializationAndALoadedAd) {
    ManagerScene s;
    EXPECT_FALSE(s.ads->IsInterstitialReady());
    EXPECT_FALSE(s.ads->IsRewardedReady());
    s.sdk.SetReady("interstitial", "inter", true);
    s.sdk.SetReady("rewarded", "reward", true);
    EXPECT_TRUE(s.ads->IsInterstitialReady());
    EXPECT_TRUE(s.ads->IsRewardedReady());
}

TEST(ApplovinManager, EventsRaisedAfterTheManagerIsDestroyedReachNothing) {
    ManagerScene s;
    int called = 0;
    s.sdk.SetReady("interstitial", "inter", true);
    s.ads->ShowInterstitialAd([&] { ++called; }, true);
    // This close is queued but no frame runs before the manager is destroyed, so it must be
    // dropped at delivery.
    s.sdk.interstitialEvents.OnHidden.Raise("inter", adstest::Info("inter"));
    s.scene.Destroy(s.ads->Object());
    // Raised after the destruction, when no handler of the manager may run.
    s.sdk.interstitialEvents.OnHidden.Raise("inter", adstest::Info("inter"));
    s.RunFor(1);
    EXPECT_EQ(called, 0);
}

// The sandbox raises every event on its own worker thread: the callbacks still run on the main thread,
// each exactly once.
struct SandboxScene {
    // Members are destroyed in reverse order, so the scene and its manager go before the network
    // and the clock they use.
    engine::VirtualClock clock{adstest::kStep, adstest::FixedWallStart()};
    platform::ads::SandboxAdNetwork network{[] {
        platform::ads::SandboxAdSettings settings;
        settings.deterministic = true;
        settings.initializeLatency = 0.5;
        settings.loadLatency = 1;
        settings.rewardSeconds = 3;
        return settings;
    }()};
    engine::Scene scene{clock};
    ApplovinManager* ads = nullptr;
    const std::thread::id mainThread = std::this_thread::get_id();

    SandboxScene() {
        engine::Log::Clear();
        // One network serves as both SDKs, so a test can wait for both initializations.
        scene.Platform().mediation = &network;
        scene.Platform().nativeAds = &network;
        // Feeds the virtual clock's time to the network in each frame, ahead of its Update.
        scene.AddFrameService([this] {
            network.Tick(clock.Time());
            network.Update();
        });
        ads = &scene.CreateRoot("Ads").AddComponent<ApplovinManager>();
        ads->sdkKey = "SandboxTestKey";
        ads->bannerAdKey = "banner";
        ads->interstitialAdKey = "inter";
        ads->rewardedAdKey = "reward";
        ads->appOpenAdKey = "open";
        scene.Start();
    }
    bool RunUntil(const std::function<bool()>& done) { return adstest::RunUntil(scene, clock, done, 60); }
    void RunFor(double seconds) { adstest::RunFor(scene, clock, seconds); }
};

// Counts the calls of one callback and whether each came on the main thread.
struct CallbackProbe {
    std::thread::id mainThread;
    int calls = 0;
    int offMain = 0;
    // The returned function keeps a pointer to this probe, so the probe must stay in place until
    // the last call.
    std::function<void()> Callback() {
        return [this] {
            ++calls;
            if (std::this_thread::get_id() != mainThread) ++offMain;
        };
    }
};

TEST(ApplovinManager, CallbacksFromSandboxEventsRunOnceOnTheMainThread) {
    SandboxScene s;
    ASSERT_TRUE(s.RunUntil([&] { return s.ads->IsInitialized() && s.ads->IsAdmobInitialized(); }));
    ASSERT_TRUE(s.RunUntil([&] { return s.ads->IsInterstitialReady() && s.ads->IsRewardedReady(); }));

    CallbackProbe closed{s.mainThread};
    s.ads->ShowInterstitialAd(closed.Callback(), true);
    ASSERT_TRUE(s.RunUntil([&] { return s.network.ShowingFormat().has_value(); }));
    EXPECT_EQ(closed.calls, 0);
    ASSERT_TRUE(s.network.CloseShowing());
    ASSERT_TRUE(s.RunUntil([&] { return closed.calls > 0; }));
    // Leaves room for a wrong second call, and also carries the clock past the 5 s gap that would
    // refuse the rewarded request.
    s.RunFor(5);
    EXPECT_EQ(closed.calls, 1);

    CallbackProbe rewarded{s.mainThread}, failed{s.mainThread};
    s.ads->rewardedChance = 1;
    ASSERT_TRUE(s.ads->IsRewardedReady());
    s.ads->ShowRewardedAd(rewarded.Callback(), failed.Callback());
    // The reward callback runs while the ad is still showing; the later close must add no call.
    ASSERT_TRUE(s.RunUntil([&] { return rewarded.calls > 0; })) << "the reward is granted after 3 s";
    ASSERT_TRUE(s.network.CloseShowing());
    s.RunFor(2);
    EXPECT_EQ(rewarded.calls, 1);
    EXPECT_EQ(failed.calls, 0);

    CallbackProbe displayFailed{s.mainThread};
    ASSERT_TRUE(s.RunUntil([&] { return s.ads->IsInterstitialReady(); }));
    ASSERT_TRUE(s.network.FailNextDisplay(platform::ads::AdFormat::Interstitial));
    // Rewarded ads start no gap, so pacing lets this interstitial through, and its failed display
    // must still call back once.
    s.ads->ShowInterstitialAd(displayFailed.Callback(), true);
    ASSERT_TRUE(s.RunUntil([&] { return displayFailed.calls > 0; }));
    s.RunFor(2);
    EXPECT_EQ(displayFailed.calls, 1);

    for (const auto* probe : {&closed, &rewarded, &displayFailed}) EXPECT_EQ(probe->offMain, 0);
}

TEST(ApplovinManager, TheSandboxAppOpenAdShowsOnResumeAndRaisesTheLoadedEvent) {
    SandboxScene s;
    int loaded = 0;
    s.ads->OnOpenAdLoadedOnStart().AddListener([&] { ++loaded; });
    // The first load raises the event once; waiting for it also means an ad is ready for the
    // resume.
    ASSERT_TRUE(s.RunUntil([&] { return loaded == 1; }));
    s.scene.SetPaused(true);
    s.scene.SetPaused(false);
    EXPECT_EQ(s.network.Shows(platform::ads::AdFormat::AppOpen), 1);
    ASSERT_TRUE(s.RunUntil([&] { return s.network.ShowingFormat() == platform::ads::AdFormat::AppOpen; }));
    ASSERT_TRUE(s.network.CloseShowing());
    ASSERT_TRUE(s.RunUntil([&] { return loaded == 2; })) << "the close loads the next one";
}

}  // namespace
