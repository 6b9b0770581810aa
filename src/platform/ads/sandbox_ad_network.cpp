/*
 * Plays both ad SDKs in memory: it answers initialization, loads, shows and clicks with made-up
 * outcomes. A call changes the state under mutex_ and posts a job to worker_; the job raises the
 * event after the lock is released, so a handler can call back into the network. In automatic mode
 * timers and random draws decide what happens, while in manual mode loads, rewards and closes wait
 * for the scripting calls. Jobs check the state again when they run, because a script or another
 * timer may have got there first. Main-thread actions have their own queue and lock and run in
 * Update.
 */
#include "platform/ads/sandbox_ad_network.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "platform/engine/log.h"

namespace platform::ads {
namespace {

const Reward kReward{"reward", 1};

// The test is written as a negated range so that NaN, which fails every comparison, is rejected
// too.
void CheckRate(const char* name, double value) {
    if (!(value >= 0 && value <= 1))
        throw std::invalid_argument(std::string("sandbox ads: ") + name + " must be between 0 and 1, got " +
                                    std::to_string(value));
}

// Zero is allowed and means no delay; NaN is rejected along with negative values.
void CheckLatency(const char* name, double value) {
    if (!(value >= 0))
        throw std::invalid_argument(std::string("sandbox ads: ") + name + " must not be negative, got " +
                                    std::to_string(value));
}

// Hands its argument back so that the constructor can check the settings while initializing
// settings_; a bad value makes construction throw. autoCloseSeconds is not limited here, as zero
// or less simply turns automatic closing off.
const SandboxAdSettings& Checked(const SandboxAdSettings& s) {
    CheckLatency("initializeLatency", s.initializeLatency);
    CheckLatency("loadLatency", s.loadLatency);
    CheckRate("fillRate", s.fillRate);
    CheckRate("displayFailureRate", s.displayFailureRate);
    CheckLatency("rewardSeconds", s.rewardSeconds);
    CheckLatency("bannerRetrySeconds", s.bannerRetrySeconds);
    return s;
}

InitializationStatus NativeStatus() {
    return {SandboxAdNetwork::kNetworkName, true, "test ads only"};
}

}  // namespace

// The loader keeps no state of its own: each request waits in the network, holding the loader alive.
class SandboxAdNetwork::Loader final : public NativeAdLoader, public std::enable_shared_from_this<Loader> {
  public:
    Loader(SandboxAdNetwork& network, std::string adUnitId)
        : network_(network), adUnitId_(std::move(adUnitId)) {}
    void LoadAd(const AdRequest&) override {
        // shared_from_this needs a loader owned by a shared_ptr, which CreateLoader provides. The
        // pending request then keeps the loader alive until its outcome has been raised, even if
        // the app lets go of it.
        network_.RequestLoad(AdFormat::Native, adUnitId_, shared_from_this());
    }

  private:
    // A plain reference, so the network must outlive any use of its loaders.
    SandboxAdNetwork& network_;
    const std::string adUnitId_;
};

// The seed fixes the sequence of random draws. Draws are made with mutex_ held, since rng_ is
// shared by the calling threads and the worker.
SandboxAdNetwork::SandboxAdNetwork(SandboxAdSettings settings)
    : settings_(Checked(settings)), rng_(settings.seed), worker_("sandbox ads", settings.deterministic) {}

// The worker is stopped before any member is destroyed, because its jobs capture this and use
// those members.
SandboxAdNetwork::~SandboxAdNetwork() {
    worker_.Stop();
}

void SandboxAdNetwork::Tick(double now) {
    worker_.Tick(now);
}

// Rewarded events come back as their full-screen base; the reward itself is raised by RaiseReward.
// Anything else falls through to the interstitial events, so banner and native outcomes must be
// routed before calling this.
FullScreenAdEvents& SandboxAdNetwork::EventsOf(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return rewardedEvents;
        case AdFormat::AppOpen:
            return appOpenEvents;
        default:
            return interstitialEvents;
    }
}

AdInfo SandboxAdNetwork::InfoOf(AdFormat format, const std::string& adUnitId) const {
    return {adUnitId, kNetworkName, format};
}

// Rates of 0 and 1 are answered without touching rng_, so a certain outcome does not shift later
// draws. In between, a rate of 0.3 is true for a draw of 0.29 and false for 0.3. Callers hold
// mutex_.
bool SandboxAdNetwork::Draw(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < rate;
}

// --- Initialization ---

void SandboxAdNetwork::SetSdkKey(std::string sdkKey) {
    std::lock_guard lock(mutex_);
    sdkKey_ = std::move(sdkKey);
}

void SandboxAdNetwork::Initialize() {
    std::lock_guard lock(mutex_);
    // Only the first call starts anything. The state goes from NotRequested to Requested to Done
    // and never back, which keeps OnSdkInitialized to a single raise.
    if (mediationInit_ != InitState::NotRequested) return;
    if (sdkKey_.empty()) engine::Log::Warning("sandbox ads: Initialize was called before an SDK key was set");
    mediationInit_ = InitState::Requested;
    // A grant by CompleteInitialization skips the latency. In manual mode without a grant no job
    // is posted, and the request stays in Requested until a script grants it or manual mode ends.
    if (initGranted_)
        worker_.After(0, [this] { FinishMediationInit(); });
    else if (!manual_)
        worker_.After(settings_.initializeLatency, [this] { FinishMediationInit(); });
}

void SandboxAdNetwork::FinishMediationInit() {
    {
        std::lock_guard lock(mutex_);
        // Several jobs can be under way, for instance when manual mode was switched on and off
        // before the first one ran. The first to get through sets Done and the others stop here. A
        // timer that fires in manual mode without a grant changes nothing; SetManual(false) arms a
        // new one.
        if (mediationInit_ != InitState::Requested || (manual_ && !initGranted_)) return;
        mediationInit_ = InitState::Done;
    }
    OnSdkInitialized.Raise(SdkConfiguration{"ZZ", true});
}

void SandboxAdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::lock_guard lock(mutex_);
    // Callbacks are collected and not tied to the job posted below, so whichever job gets through
    // first answers all those waiting.
    nativeInitWaiting_.push_back(std::move(onComplete));
    if (nativeInitialized_ || initGranted_)
        worker_.After(0, [this] { FinishNativeInit(); });
    else if (!manual_)
        worker_.After(settings_.initializeLatency, [this] { FinishNativeInit(); });
}

void SandboxAdNetwork::FinishNativeInit() {
    std::vector<std::function<void(const InitializationStatus&)>> waiting;
    {
        std::lock_guard lock(mutex_);
        // Manual mode holds back only the first initialization; once that is done, later callbacks
        // are answered in either mode.
        if (!nativeInitialized_ && manual_ && !initGranted_) return;
        nativeInitialized_ = true;
        // Taking the whole list under the lock means each callback runs once. If two calls posted
        // two jobs, the first answers both callbacks and the second finds the list empty.
        waiting.swap(nativeInitWaiting_);
    }
    const InitializationStatus status = NativeStatus();
    for (auto& onComplete : waiting)
        if (onComplete) onComplete(status);
}

// --- Loads ---

void SandboxAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    RequestLoad(AdFormat::Interstitial, adUnitId, nullptr);
}
void SandboxAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    RequestLoad(AdFormat::Rewarded, adUnitId, nullptr);
}
void SandboxAdNetwork::LoadAppOpenAd(const std::string& adUnitId) {
    RequestLoad(AdFormat::AppOpen, adUnitId, nullptr);
}

void SandboxAdNetwork::RequestLoad(AdFormat format, const std::string& adUnitId,
                                   std::shared_ptr<Loader> loader) {
    std::lock_guard lock(mutex_);
    RequestLoadLocked(format, adUnitId, std::move(loader));
}

// Needs mutex_ held, so that CreateBanner and the banner retry can request a load in the same
// locked step as their own checks.
void SandboxAdNetwork::RequestLoadLocked(AdFormat format, const std::string& adUnitId,
                                         std::shared_ptr<Loader> loader) {
    // Counts every request, including those that fail for lack of initialization and the banner's
    // own retries.
    ++loadRequests_[Index(format)];
    PendingLoad load{nextId_++, adUnitId, std::move(loader)};
    // The two SDKs initialize separately: native loads depend on the native one, all other formats
    // on the mediation one.
    const bool initialized =
        format == AdFormat::Native ? nativeInitialized_ : mediationInit_ == InitState::Done;
    if (!initialized) {
        // A load made too early never enters pending_, so scripts cannot complete it, and it fails
        // in manual mode as well.
        worker_.After(0, [this, format, load] { FinishLoad(format, load, AdErrorCode::NotInitialized); });
        return;
    }
    // The id is copied first because load is moved into the queue on the next line.
    const auto id = load.id;
    pending_[Index(format)].push_back(std::move(load));
    if (!manual_) ArmLoadLocked(format, id);
}

// The timer carries the id and not the load, because the load may be completed by a script before
// the timer fires. Needs mutex_ held.
void SandboxAdNetwork::ArmLoadLocked(AdFormat format, std::uint64_t id) {
    worker_.After(settings_.loadLatency, [this, format, id] { CompleteLoadByTimer(format, id); });
}

void SandboxAdNetwork::CompleteLoadByTimer(AdFormat format, std::uint64_t id) {
    std::optional<PendingLoad> load;
    bool filled = false;
    {
        std::lock_guard lock(mutex_);
        // The load stays queued for a script; leaving manual mode arms a new timer for it.
        if (manual_) return;
        auto& queue = pending_[Index(format)];
        auto it = std::find_if(queue.begin(), queue.end(), [id](const PendingLoad& p) { return p.id == id; });
        // Already completed, either by CompleteOldestLoad or by an earlier timer for the same
        // load.
        if (it == queue.end()) return;
        load = std::move(*it);
        queue.erase(it);
        filled = DecideFillLocked(format, std::nullopt);
    }
    FinishLoad(format, std::move(*load), filled ? std::nullopt : std::optional(AdErrorCode::NoFill));
}

// Takes the load out of the queue at once, so two calls in a row complete two different loads,
// while the outcome is raised later by the worker. Returns false when nothing waits. A requested
// fill can still turn into a failure if FailNextNativeLoad is pending.
bool SandboxAdNetwork::CompleteOldestLoad(AdFormat format, bool filled) {
    std::lock_guard lock(mutex_);
    auto& queue = pending_[Index(format)];
    if (queue.empty()) return false;
    PendingLoad load = std::move(queue.front());
    queue.pop_front();
    const bool ok = DecideFillLocked(format, filled);
    worker_.After(0, [this, format, load = std::move(load), ok] {
        FinishLoad(format, load, ok ? std::nullopt : std::optional(AdErrorCode::NoFill));
    });
    return true;
}

// The order sets the priorities. A pending native failure wins and is used up, even against a
// script that asked for a fill. Then comes the script's answer, then a prepared native ad, which
// fills regardless of the fill rate, and last a random draw. Needs mutex_ held.
bool SandboxAdNetwork::DecideFillLocked(AdFormat format, std::optional<bool> scripted) {
    if (format == AdFormat::Native && failNextNative_) {
        failNextNative_ = false;
        return false;
    }
    if (scripted) return *scripted;
    if (format == AdFormat::Native && nextNativeAssets_) return true;
    return Draw(settings_.fillRate);
}

// Common end of all loads, run as a worker job. It records the result under the lock and raises
// the event after releasing it, so a handler already sees the ad as ready and may show it from
// inside OnLoaded.
void SandboxAdNetwork::FinishLoad(AdFormat format, PendingLoad load, std::optional<AdErrorCode> error) {
    const AdInfo info = InfoOf(format, load.adUnitId);
    std::shared_ptr<NativeAd> nativeAd;
    bool bannerImpression = false;
    {
        std::lock_guard lock(mutex_);
        if (!error) {
            if (format == AdFormat::Native) {
                NativeAdAssets assets =
                    nextNativeAssets_ ? std::move(*nextNativeAssets_) : MakeTestNativeAdAssets(nativeServed_);
                // Moving from an optional leaves it engaged, so without the reset the next load
                // would serve the emptied assets.
                nextNativeAssets_.reset();
                ++nativeServed_;
                // The ad is given the counter that Clicks reads for the native format, since taps
                // on it do not pass through this class.
                nativeAd = std::make_shared<SandboxNativeAd>(std::move(assets), nativeClicks_);
            } else if (format == AdFormat::Banner) {
                auto it = banners_.find(load.adUnitId);
                if (it != banners_.end()) {
                    it->second.loaded = true;
                    // A banner shown before it had loaded earns its impression now. When the load
                    // comes first, ShowBanner raises it.
                    bannerImpression = it->second.visible;
                }
            } else {
                ready_.emplace(format, load.adUnitId);
            }
        } else if (format == AdFormat::Banner && !manual_) {
            // A banner keeps itself supplied: in automatic mode a failed load is repeated after
            // bannerRetrySeconds. This also covers a banner created before initialization, whose
            // first load fails with NotInitialized. The job checks again because the mode may have
            // changed or another load may have filled the banner in the meantime.
            worker_.After(settings_.bannerRetrySeconds, [this, unit = load.adUnitId] {
                std::lock_guard retryLock(mutex_);
                auto it = banners_.find(unit);
                if (!manual_ && it != banners_.end() && !it->second.loaded)
                    RequestLoadLocked(AdFormat::Banner, unit, nullptr);
            });
        }
    }
    if (error) {
        RaiseLoadFailed(format, load, MakeError(*error));
        return;
    }
    switch (format) {
        case AdFormat::Native:
            load.loader->OnAdLoaded.Raise(nativeAd);
            break;
        case AdFormat::Banner:
            bannerEvents.OnLoaded.Raise(load.adUnitId, info);
            if (bannerImpression) bannerEvents.OnRevenuePaid.Raise(load.adUnitId, info);
            break;
        default:
            EventsOf(format).OnLoaded.Raise(load.adUnitId, info);
            break;
    }
}

// Only native loads carry a loader; the other formats pass null and are reported through their
// shared events.
void SandboxAdNetwork::RaiseLoadFailed(AdFormat format, const PendingLoad& load, const ErrorInfo& error) {
    switch (format) {
        case AdFormat::Native:
            load.loader->OnAdFailedToLoad.Raise(error);
            break;
        case AdFormat::Banner:
            bannerEvents.OnLoadFailed.Raise(load.adUnitId, error);
            break;
        default:
            EventsOf(format).OnLoadFailed.Raise(load.adUnitId, error);
            break;
    }
}

// True from the moment FinishLoad records the ad until a show takes it, whether or not that show
// then succeeds.
bool SandboxAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    std::lock_guard lock(mutex_);
    return ready_.contains({AdFormat::Interstitial, adUnitId});
}

// No load here can produce this kind of ad, so the answer is fixed.
bool SandboxAdNetwork::IsRewardedInterstitialReady(const std::string&) const {
    return false;
}

bool SandboxAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    std::lock_guard lock(mutex_);
    return ready_.contains({AdFormat::Rewarded, adUnitId});
}

bool SandboxAdNetwork::IsAppOpenAdReady(const std::string& adUnitId) const {
    std::lock_guard lock(mutex_);
    return ready_.contains({AdFormat::AppOpen, adUnitId});
}

// --- Full-screen shows ---

void SandboxAdNetwork::ShowInterstitial(const std::string& adUnitId) {
    Show(AdFormat::Interstitial, adUnitId);
}
void SandboxAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
    Show(AdFormat::Rewarded, adUnitId);
}
void SandboxAdNetwork::ShowAppOpenAd(const std::string& adUnitId) {
    Show(AdFormat::AppOpen, adUnitId);
}

// The order of the checks matters: the ad is taken from ready_ only once initialization and the
// open-ad check have passed, so a show refused with AlreadyShowing leaves its ad ready for later.
// A show that ends in DisplayFailed has used its ad up.
void SandboxAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    // Counts attempts, including those that are refused below.
    ++shows_[Index(format)];
    const AdInfo info = InfoOf(format, adUnitId);
    std::optional<AdErrorCode> failure;
    if (mediationInit_ != InitState::Done) {
        failure = AdErrorCode::NotInitialized;
    } else if (showing_) {
        failure = AdErrorCode::AlreadyShowing;
    } else if (ready_.erase({format, adUnitId}) == 0) {
        failure = AdErrorCode::AdNotReady;
    } else if (failNextDisplay_[Index(format)] || (!manual_ && Draw(settings_.displayFailureRate))) {
        failNextDisplay_[Index(format)] = false;
        failure = AdErrorCode::DisplayFailed;
    }
    if (failure) {
        worker_.After(0, [this, format, adUnitId, info, error = MakeError(*failure)] {
            EventsOf(format).OnDisplayFailed.Raise(adUnitId, error, info);
        });
        return;
    }
    // Set at once and not in the job, so a second show is refused even before OnDisplayed has gone
    // out. The fresh id lets timers tell this show from earlier ones.
    showing_ = Showing{nextId_++, format, adUnitId, false};
    worker_.After(0, [this, format, adUnitId, info] {
        // OnShowStarted comes before the app's own events, and the impression is paid right after
        // the ad is displayed.
        OnShowStarted.Raise(format, adUnitId);
        EventsOf(format).OnDisplayed.Raise(adUnitId, info);
        EventsOf(format).OnRevenuePaid.Raise(adUnitId, info);
    });
    if (!manual_) ArmShowTimersLocked();
}

// Needs mutex_ held and an ad on show. Both timers count from this call: with a reward at 8
// seconds and closing at 6, the ad closes first and the reward timer then finds no show, so no
// reward is given.
void SandboxAdNetwork::ArmShowTimersLocked() {
    const auto id = showing_->id;
    if (showing_->format == AdFormat::Rewarded && !showing_->rewardGranted)
        worker_.After(settings_.rewardSeconds, [this, id] { GrantRewardByTimer(id); });
    if (settings_.autoCloseSeconds > 0)
        worker_.After(settings_.autoCloseSeconds, [this, id] { CloseByTimer(id); });
}

void SandboxAdNetwork::GrantRewardByTimer(std::uint64_t showId) {
    Showing showing;
    {
        std::lock_guard lock(mutex_);
        // The id guards against a timer left over from an earlier show, and rewardGranted against
        // a reward already given by a script or another timer.
        if (manual_ || !showing_ || showing_->id != showId || showing_->rewardGranted) return;
        showing_->rewardGranted = true;
        // The copy lets the event be raised after the lock is released, when showing_ may already
        // have changed.
        showing = *showing_;
    }
    RaiseReward(showing);
}

// Marks the reward as granted before the event goes out, so a second call returns false at once.
// It also returns false when no rewarded ad is open.
bool SandboxAdNetwork::GrantReward() {
    std::lock_guard lock(mutex_);
    if (!showing_ || showing_->format != AdFormat::Rewarded || showing_->rewardGranted) return false;
    showing_->rewardGranted = true;
    worker_.After(0, [this, showing = *showing_] { RaiseReward(showing); });
    return true;
}

void SandboxAdNetwork::RaiseReward(const Showing& showing) {
    rewardedEvents.OnReceivedReward.Raise(showing.adUnitId, kReward,
                                          InfoOf(showing.format, showing.adUnitId));
}

void SandboxAdNetwork::CloseByTimer(std::uint64_t showId) {
    Showing showing;
    {
        std::lock_guard lock(mutex_);
        if (manual_ || !showing_ || showing_->id != showId) return;
        showing = *showing_;
        // Cleared before OnHidden is raised, so a handler can show the next ad straight away
        // without getting AlreadyShowing.
        showing_.reset();
    }
    RaiseHidden(showing);
}

bool SandboxAdNetwork::CloseShowing() {
    std::lock_guard lock(mutex_);
    if (!showing_) return false;
    // The job copies the show, so it has to be posted before the reset on the next line.
    worker_.After(0, [this, showing = *showing_] { RaiseHidden(showing); });
    showing_.reset();
    return true;
}

// OnShowEnded is raised first, so its listeners learn of the end before the app reacts to
// OnHidden.
void SandboxAdNetwork::RaiseHidden(const Showing& showing) {
    OnShowEnded.Raise(showing.format, showing.adUnitId);
    EventsOf(showing.format).OnHidden.Raise(showing.adUnitId, InfoOf(showing.format, showing.adUnitId));
}

// A click leaves the ad open, and repeated clicks on one show each count.
bool SandboxAdNetwork::ClickShowing() {
    std::lock_guard lock(mutex_);
    if (!showing_) return false;
    ++clicks_[Index(showing_->format)];
    worker_.After(0, [this, showing = *showing_] {
        EventsOf(showing.format).OnClicked.Raise(showing.adUnitId, InfoOf(showing.format, showing.adUnitId));
    });
    return true;
}

bool SandboxAdNetwork::FailNextDisplay(AdFormat format) {
    if (!IsFullScreen(format)) return false;
    std::lock_guard lock(mutex_);
    // A flag and not a counter: asking twice before a show fails only one. It lasts until a show
    // of this format gets as far as taking a loaded ad.
    failNextDisplay_[Index(format)] = true;
    return true;
}

// --- Banners ---

void SandboxAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    std::lock_guard lock(mutex_);
    // Creating the same unit again only moves the banner: it keeps its loaded and visible state,
    // and no second load is requested.
    auto [it, created] = banners_.try_emplace(adUnitId);
    it->second.adUnitId = adUnitId;
    it->second.position = position;
    if (created) RequestLoadLocked(AdFormat::Banner, adUnitId, nullptr);
}

void SandboxAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) {
    std::lock_guard lock(mutex_);
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        engine::Log::Warning("sandbox ads: no banner was created for that ad unit");
        return;
    }
    it->second.backgroundColor = color;
}

void SandboxAdNetwork::ShowBanner(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    // Counted before the checks, so calls for an unknown or already visible banner are included.
    ++shows_[Index(AdFormat::Banner)];
    auto it = banners_.find(adUnitId);
    if (it == banners_.end()) {
        engine::Log::Warning("sandbox ads: no banner was created for that ad unit");
        return;
    }
    // Without this a repeated call would pay a second impression for a banner that never left the
    // screen.
    if (it->second.visible) return;
    it->second.visible = true;
    // An unloaded banner is only marked visible here; FinishLoad pays the impression once an ad
    // arrives.
    if (it->second.loaded) {
        worker_.After(0, [this, info = InfoOf(AdFormat::Banner, adUnitId)] {
            bannerEvents.OnRevenuePaid.Raise(info.adUnitId, info);
        });
    }
}

void SandboxAdNetwork::HideBanner(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    auto it = banners_.find(adUnitId);
    // The loaded ad is kept, so showing the banner again needs no new load but pays another
    // impression.
    if (it != banners_.end()) it->second.visible = false;
}

bool SandboxAdNetwork::ClickBanner(const std::string& adUnitId) {
    std::lock_guard lock(mutex_);
    auto it = banners_.find(adUnitId);
    // A tap needs an ad on screen, so a banner that is hidden or still empty refuses it.
    if (it == banners_.end() || !it->second.visible || !it->second.loaded) return false;
    ++clicks_[Index(AdFormat::Banner)];
    // The sandbox has no landing page, so the banner collapses again at once.
    worker_.After(0, [this, info = InfoOf(AdFormat::Banner, adUnitId)] {
        bannerEvents.OnClicked.Raise(info.adUnitId, info);
        bannerEvents.OnExpanded.Raise(info.adUnitId, info);
        bannerEvents.OnCollapsed.Raise(info.adUnitId, info);
    });
    return true;
}

// Tells whether a banner has been asked to show; it is true even while that banner has no ad
// loaded.
bool SandboxAdNetwork::BannerVisible() const {
    std::lock_guard lock(mutex_);
    return std::any_of(banners_.begin(), banners_.end(),
                       [](const auto& entry) { return entry.second.visible; });
}

std::vector<BannerState> SandboxAdNetwork::Banners() const {
    std::lock_guard lock(mutex_);
    std::vector<BannerState> banners;
    for (const auto& entry : banners_) banners.push_back(entry.second);
    return banners;
}

// --- Native ---

std::shared_ptr<NativeAdLoader> SandboxAdNetwork::CreateLoader(const std::string& adUnitId) {
    return std::make_shared<Loader>(*this, adUnitId);
}

void SandboxAdNetwork::SetNextNativeAd(NativeAdAssets assets) {
    std::lock_guard lock(mutex_);
    // Holds one ad: a second call replaces one not yet served. It goes to the next native load
    // that succeeds, and a scripted failure in between leaves it in place.
    nextNativeAssets_ = std::move(assets);
}

void SandboxAdNetwork::FailNextNativeLoad() {
    std::lock_guard lock(mutex_);
    // Read when a load completes, not when it is requested, so it can hit a load that is already
    // waiting.
    failNextNative_ = true;
}

void SandboxAdNetwork::RunOnMainThread(std::function<void()> action) {
    std::lock_guard lock(mainQueueMutex_);
    mainQueue_.push_back(std::move(action));
    // Called with mainQueueMutex_ held, so the wake function must not call back into methods that
    // take this lock, such as RunOnMainThread or NextEventTime.
    if (wake_) wake_();
}

double SandboxAdNetwork::NextEventTime() const {
    {
        std::lock_guard lock(mainQueueMutex_);
        // Minus infinity is earlier than any clock value, so a queued action always counts as due
        // now.
        if (!mainQueue_.empty()) return -std::numeric_limits<double>::infinity();
    }
    return worker_.NextDue();
}

void SandboxAdNetwork::SetWake(std::function<void()> wake) {
    // The worker gets its copy first, since the function is moved from below. Both sources of work
    // need it: timed jobs and main-thread actions.
    worker_.SetWake(wake);
    std::lock_guard lock(mainQueueMutex_);
    wake_ = std::move(wake);
}

void SandboxAdNetwork::Update() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(mainQueueMutex_);
        // Swapping the queue out lets the actions run without the lock, so they can queue more;
        // those land in the emptied queue and wait for the next call.
        actions.swap(mainQueue_);
    }
    for (auto& action : actions) {
        if (!action) continue;
        // Each action is guarded on its own, so one that throws is logged and the rest still run.
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("sandbox ads: a main-thread action threw: ") + e.what());
        } catch (...) {
            engine::Log::Error("sandbox ads: a main-thread action threw a non-standard exception");
        }
    }
}

// --- Scripting ---

void SandboxAdNetwork::SetManual(bool manual) {
    std::lock_guard lock(mutex_);
    // Repeating the current mode must do nothing, or a second SetManual(false) would arm every
    // timer again.
    if (manual_ == manual) return;
    manual_ = manual;
    if (manual) return;
    // Waiting loads get their full latency from now, not from when they were requested: with a
    // latency of 2 seconds, a load requested at 10 and released at 30 completes at 32.
    // Initialization and an open ad are re-armed below in the same way.
    for (int f = 0; f < kAdFormatCount; ++f)
        for (const auto& load : pending_[f]) ArmLoadLocked(static_cast<AdFormat>(f), load.id);
    if (mediationInit_ == InitState::Requested)
        worker_.After(settings_.initializeLatency, [this] { FinishMediationInit(); });
    if (!nativeInitWaiting_.empty())
        worker_.After(settings_.initializeLatency, [this] { FinishNativeInit(); });
    if (showing_) ArmShowTimersLocked();
}

void SandboxAdNetwork::CompleteInitialization() {
    std::lock_guard lock(mutex_);
    // The grant lasts: an Initialize call made later completes without latency, even in manual
    // mode.
    initGranted_ = true;
    if (mediationInit_ == InitState::Requested) worker_.After(0, [this] { FinishMediationInit(); });
    if (!nativeInitWaiting_.empty()) worker_.After(0, [this] { FinishNativeInit(); });
}

int SandboxAdNetwork::LoadRequests(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return loadRequests_[Index(format)];
}

int SandboxAdNetwork::Shows(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return shows_[Index(format)];
}

int SandboxAdNetwork::Clicks(AdFormat format) const {
    // Native clicks are counted by the ads themselves through a shared counter, so this branch
    // reads it without taking mutex_.
    if (format == AdFormat::Native) return nativeClicks_->load();
    std::lock_guard lock(mutex_);
    return clicks_[Index(format)];
}

// Counts loads still waiting for an outcome; one whose result is decided but not yet raised is no
// longer included.
int SandboxAdNetwork::PendingLoads(AdFormat format) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(pending_[Index(format)].size());
}

std::optional<AdFormat> SandboxAdNetwork::ShowingFormat() const {
    std::lock_guard lock(mutex_);
    if (!showing_) return std::nullopt;
    return showing_->format;
}

}  // namespace platform::ads
