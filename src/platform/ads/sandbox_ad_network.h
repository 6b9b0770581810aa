// SandboxAdNetwork: an in-process ad network behind both ad SDK interfaces, for the desktop and headless
// hosts, scriptable by scenarios. It raises events only on its own thread, never reads the wall clock and
// never logs the SDK key.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/mediation_sdk.h"
#include "platform/ads/native_ad_sdk.h"
#include "platform/ads/sandbox_native_ad.h"
#include "platform/ads/sandbox_worker.h"

namespace platform::ads {

struct SandboxAdSettings {
    double initializeLatency = 0.5;  // seconds from Initialize to the initialized event
    double loadLatency = 1.0;        // seconds from a load request to loaded or load failed
    double fillRate = 1.0;           // 0..1: chance that a load is filled
    double displayFailureRate = 0;   // 0..1: chance that a show of a loaded ad fails
    double rewardSeconds = 5.0;      // seconds a rewarded ad stays open before it grants the reward
    double autoCloseSeconds = 0;  // seconds a shown ad stays open; 0 or less: until closed by a user/script
    double bannerRetrySeconds = 10;  // seconds before a failed banner load is tried again
    bool deterministic = false;      // Tick waits for the worker (headless)
    std::uint64_t seed = 1;          // seed of the fill and display-failure draws
};

struct BannerState {
    std::string adUnitId;
    BannerPosition position = BannerPosition::BottomCenter;
    engine::Color backgroundColor{0, 0, 0, 1};
    bool visible = false;
    bool loaded = false;
};

// Like a real SDK it raises every event on a thread of its own, after a latency, with a fill rate.
//
// Per frame, on the main thread, the host calls Tick(now) with its clock and then Update() for the native
// SDK's main-thread executor. An operation schedules its outcome at the last Tick's time plus a latency; the
// Tick that reaches that time hands it to the worker thread, which raises the events. With `deterministic`
// set, Tick returns only after those events have been raised, so a scenario gives the same events in the same
// frames on every run; without it (desktop) Tick never waits.
//
// Full-screen ads: a show of a loaded unit uses the ad up, raises displayed and revenue paid, keeps the ad
// open (ShowingFormat) until it closes (hidden) after autoCloseSeconds or on CloseShowing(); a rewarded ad
// grants its reward once, rewardSeconds after the show, if still open. A show with nothing loaded, before
// initialization or while another ad is open raises display failed. Banners are created hidden and load by
// themselves; a failed banner load is tried again after bannerRetrySeconds.
//
// Scripting (scenario commands and tests): the calls change the network's state at once and raise their
// events on the worker, so they are seen by the app after the next Tick. Manual mode stops everything that
// would happen by itself; a load then waits in its format's queue for CompleteOldestLoad.
//
// Listeners: OnShowStarted and OnShowEnded (on the worker, just before displayed and hidden) tell the
// desktop overlay when to draw a full-screen ad and block taps; it may also poll ShowingFormat() each frame.
// Loaders must not be used once the network is gone; a subscriber that dies first must unsubscribe.
class SandboxAdNetwork final : public MediationSdk, public NativeAdSdk {
  public:
    static constexpr const char* kNetworkName = "Sandbox";

    // Throws std::invalid_argument naming the setting when a rate is outside 0..1 or a latency is negative.
    explicit SandboxAdNetwork(SandboxAdSettings settings = {});
    ~SandboxAdNetwork() override;

    void Tick(double now);
    // For a host whose frame loop sleeps while nothing is due: the host-clock time of the next event the
    // network has timed (-infinity while main-thread actions wait for Update, +infinity when nothing is
    // timed), and a wake-up it calls from its own thread after raising events, and from any thread that
    // gives it a main-thread action. The wake-up must not call the network.
    double NextEventTime() const;
    void SetWake(std::function<void()> wake);

    void SetSdkKey(std::string sdkKey) override;
    void Initialize() override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    // The sandbox serves no rewarded interstitials.
    bool IsRewardedInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    void LoadAppOpenAd(const std::string& adUnitId) override;
    bool IsAppOpenAdReady(const std::string& adUnitId) const override;
    void ShowAppOpenAd(const std::string& adUnitId) override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::shared_ptr<NativeAdLoader> CreateLoader(const std::string& adUnitId) override;
    void RunOnMainThread(std::function<void()> action) override;
    void Update() override;

    // --- Scripting ---
    // On: nothing initializes, completes, closes, rewards or fails at random by itself until a call below
    // says so; loads still arrive and wait. Off again: waiting loads and initializations restart their
    // latency from now, and an open ad its timers.
    void SetManual(bool manual);
    // Both SDKs report initialized: a request already made at the next Tick, later ones at the Tick after
    // they are made (no latency).
    void CompleteInitialization();
    // Completes the oldest waiting load of the format; false when none waits.
    bool CompleteOldestLoad(AdFormat format, bool filled);
    // The next show of a loaded ad of the format fails; false for a format that is not full-screen.
    bool FailNextDisplay(AdFormat format);
    // The open rewarded ad grants its reward now; false when none is open or it already granted.
    bool GrantReward();
    // The open full-screen ad closes; false when none is open. The desktop's close button calls this too.
    bool CloseShowing();
    // A user's tap on the open ad or on a visible, loaded banner: clicked (and, for a banner, expanded and
    // collapsed). False when there is nothing to tap.
    bool ClickShowing();
    bool ClickBanner(const std::string& adUnitId);
    // The next native load fills with these assets (a failure set by FailNextNativeLoad still comes first).
    void SetNextNativeAd(NativeAdAssets assets);
    void FailNextNativeLoad();

    // Load requests received (a banner's creation and its retries count), and show calls received, whether
    // or not an ad could be displayed (for banners: ShowBanner calls).
    int LoadRequests(AdFormat format) const;
    int Shows(AdFormat format) const;
    // Taps on an ad that clicked it: on the open full-screen ad, on a visible loaded banner, on a
    // registered object of a native ad (through its box collider).
    int Clicks(AdFormat format) const;
    int PendingLoads(AdFormat format) const;
    std::optional<AdFormat> ShowingFormat() const;
    // Whether any banner is shown (as the app asked; it may not have loaded yet).
    bool BannerVisible() const;
    std::vector<BannerState> Banners() const;

    SdkEvent<AdFormat, const std::string&> OnShowStarted;
    SdkEvent<AdFormat, const std::string&> OnShowEnded;

  private:
    class Loader;
    struct PendingLoad {
        std::uint64_t id = 0;
        std::string adUnitId;
        std::shared_ptr<Loader> loader;  // native loads only
    };
    struct Showing {
        std::uint64_t id = 0;
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        bool rewardGranted = false;
    };
    enum class InitState { NotRequested, Requested, Done };

    static std::size_t Index(AdFormat format) { return static_cast<std::size_t>(format); }
    FullScreenAdEvents& EventsOf(AdFormat format);
    AdInfo InfoOf(AdFormat format, const std::string& adUnitId) const;

    void RequestLoad(AdFormat format, const std::string& adUnitId, std::shared_ptr<Loader> loader);
    void RequestLoadLocked(AdFormat format, const std::string& adUnitId, std::shared_ptr<Loader> loader);
    void ArmLoadLocked(AdFormat format, std::uint64_t id);
    void CompleteLoadByTimer(AdFormat format, std::uint64_t id);
    bool DecideFillLocked(AdFormat format, std::optional<bool> scripted);
    void FinishLoad(AdFormat format, PendingLoad load, std::optional<AdErrorCode> error);
    void RaiseLoadFailed(AdFormat format, const PendingLoad& load, const ErrorInfo& error);

    void Show(AdFormat format, const std::string& adUnitId);
    void ArmShowTimersLocked();
    void GrantRewardByTimer(std::uint64_t showId);
    void CloseByTimer(std::uint64_t showId);
    void RaiseReward(const Showing& showing);
    void RaiseHidden(const Showing& showing);

    void FinishMediationInit();
    void FinishNativeInit();
    bool Draw(double rate);

    const SandboxAdSettings settings_;

    mutable std::mutex mutex_;
    std::mt19937_64 rng_;
    std::string sdkKey_;
    bool manual_ = false;
    bool initGranted_ = false;
    InitState mediationInit_ = InitState::NotRequested;
    bool nativeInitialized_ = false;
    std::vector<std::function<void(const InitializationStatus&)>> nativeInitWaiting_;
    std::array<std::deque<PendingLoad>, kAdFormatCount> pending_;
    std::array<int, kAdFormatCount> loadRequests_{};
    std::array<int, kAdFormatCount> shows_{};
    std::array<int, kAdFormatCount> clicks_{};  // native clicks are counted in nativeClicks_
    const std::shared_ptr<std::atomic<int>> nativeClicks_ = std::make_shared<std::atomic<int>>(0);
    std::array<bool, kAdFormatCount> failNextDisplay_{};
    std::set<std::pair<AdFormat, std::string>> ready_;
    std::optional<Showing> showing_;
    std::map<std::string, BannerState> banners_;
    std::optional<NativeAdAssets> nextNativeAssets_;
    bool failNextNative_ = false;
    int nativeServed_ = 0;
    std::uint64_t nextId_ = 1;

    mutable std::mutex mainQueueMutex_;
    std::vector<std::function<void()>> mainQueue_;
    std::function<void()> wake_;  // guarded by mainQueueMutex_

    SandboxWorker worker_;
};

}  // namespace platform::ads
