/*
 * Brings up two ad SDKs and turns ad requests into calls on per-format controllers. Start-up
 * initializes the native-ad SDK, subscribes to the mediation SDK's initialized event and then
 * initializes that SDK; the event creates the four controllers on the main thread. Until then show
 * requests either do nothing or run their callback at once. Interstitial and rewarded requests
 * share lastAdsShown and isFirstRun for pacing, while banner and app-open requests skip that
 * check.
 */
#include "ads/applovin_manager.h"

#include <array>
#include <charconv>
#include <chrono>

#include "ads/applovin_app_ad_controller.h"
#include "ads/applovin_banner_controller.h"
#include "ads/applovin_interstitial_controller.h"
#include "ads/applovin_rewarded_controller.h"
#include "ads/sdk_event_forwarder.h"
#include "core/utilities.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/ads/native_ad_sdk.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/layout/fields.h"

namespace {

// Formats without locale or allocation until the final string. The shortest text of a double needs
// at most 24 characters, so 32 suffice, and "?" stands in if to_chars still reports an error.
std::string DoubleText(double value) {
    std::array<char, 32> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::string("?");
}

}  // namespace

ApplovinManager::ApplovinManager() = default;

// The forwarder goes first: once it is detached no SDK event reaches a controller that is going away.
ApplovinManager::~ApplovinManager() {
    forwarder.reset();
}

void ApplovinManager::Describe(layout::ComponentFields& f) {
    f.Field("sdkKey", &ApplovinManager::sdkKey);
    f.Field("bannerAdKey", &ApplovinManager::bannerAdKey);
    f.Field("interstitialAdKey", &ApplovinManager::interstitialAdKey);
    f.Field("rewardedAdKey", &ApplovinManager::rewardedAdKey);
    f.Field("nativeAdKey", &ApplovinManager::nativeAdKey);
    f.Field("appOpenAdKey", &ApplovinManager::appOpenAdKey);
    f.Field("nativeAdID", &ApplovinManager::nativeAdID);
    f.Field("popupDelay", &ApplovinManager::popupDelay);
    f.Field("adsDelay", &ApplovinManager::adsDelay);
    f.Field("rewardedChance", &ApplovinManager::rewardedChance);
    // The parameterless requests, for layout event bindings.
    f.Method("ShowBanner", &ApplovinManager::ShowBanner);
    f.Method("HideBanner", &ApplovinManager::HideBanner);
    f.Method("ShowAppOpenAd", &ApplovinManager::ShowAppOpenAd);
    f.Method("LoadAppOpenAd", &ApplovinManager::LoadAppOpenAd);
    f.Method("LoadInterstitialAd", &ApplovinManager::LoadInterstitialAd);
}

void ApplovinManager::OnCreate() {
    forwarder =
        std::make_unique<SdkEventForwarder>(*Platform().dispatcher, AsOwner(), "ApplovinManager SDK event");
}

// Cuts off SDK events while the controllers still exist, ahead of the destructor. The null test
// covers a component whose OnCreate never ran.
void ApplovinManager::OnDestroy() {
    if (forwarder) forwarder->Detach();
}

void ApplovinManager::OnFirstFrame() {
    StartRoutine(StartUp(), "ApplovinManager start-up");
}

engine::Routine ApplovinManager::StartUp() {
    // Either SDK may be absent from the platform services. The two start independently, so a
    // missing mediation SDK still leaves native ads initializing. Wrap moves the completion to the
    // main thread, where isAdmobInitialized is written.
    if (auto* nativeAds = Platform().nativeAds) {
        nativeAds->Initialize(forwarder->Wrap<const platform::ads::InitializationStatus&>(
            [this](const platform::ads::InitializationStatus& status) {
                engine::Log::Info("ADM INIT -> " + status.ToString());
                isAdmobInitialized = true;
            }));
    }
    lastAdsShown = Platform().clock->Now();
    auto* mediation = Platform().mediation;
    if (mediation == nullptr) co_return;
    // The subscription is in place before Initialize, so the initialized event cannot be raised
    // with nobody listening.
    forwarder->Forward(mediation->OnSdkInitialized,
                       [this](const platform::ads::SdkConfiguration&) { OnSdkInitialized(); });
    co_await engine::WaitSeconds{0.1};
    mediation->SetSdkKey(sdkKey);
    mediation->Initialize();
}

void ApplovinManager::OnSdkInitialized() {
    // The SDK promises one initialized event; a second one must not recreate the controllers.
    if (isInitialized) return;
    // This handler runs in one piece on the main thread, so later requests there find all four
    // controllers once the flag is true. That is why most of them test only the flag before
    // dereferencing a controller.
    isInitialized = true;
    const AdControllerContext context{*Platform().mediation, *Platform().jobs, *forwarder, AsOwner(),
                                      *Platform().clock};
    bannerController = std::make_unique<ApplovinBannerController>(bannerAdKey, context);
    interstitialController = std::make_unique<ApplovinInterstitialController>(interstitialAdKey, context);
    rewardedController = std::make_unique<ApplovinRewardedController>(rewardedAdKey, context);
    openAppController = std::make_unique<ApplovinAppAdController>(appOpenAdKey, context);
    // The event object is created with the manager, so listeners can register before the SDK is
    // ready. It is handed over before the load below so that this load can be reported too.
    openAppController->SetOnOpenAdLoadedOnStart(onOpenAdLoadedOnStart);
    LoadAppOpenAd();
}

// Passes once adsDelay seconds have gone by since lastAdsShown, and passes the first call
// regardless. With adsDelay 5 and start-up at 0 s, a first call at 1 s passes through isFirstRun,
// one at 3 s fails, and one at 5 s passes if no interstitial reset the time. A call that passes
// early uses up the first-run exception, so this is not a pure query.
bool ApplovinManager::CheckAdsLastTime() {
    const auto elapsed = [this] {
        return std::chrono::duration<double>(Platform().clock->Now() - lastAdsShown).count();
    };
    engine::Log::Info("CALT -> " + DoubleText(elapsed()));
    if (elapsed() >= adsDelay || isFirstRun) {
        isFirstRun = false;
        return true;
    }
    return false;
}

// A request made before initialization or inside the pacing delay runs the callback synchronously,
// so the caller's flow continues without an ad.
void ApplovinManager::ShowInterstitialAd(std::function<void()> onAdsShown, bool withLoadNext) {
    if (!isInitialized || !CheckAdsLastTime()) {
        if (onAdsShown) onAdsShown();
        return;
    }
    interstitialController->ShowInterstitialAd(
        [this, onAdsShown = std::move(onAdsShown)](bool shown) {
            // Only an interstitial that was shown restarts the pacing delay. The time is stored
            // before the callback runs, so a callback that asks for another ad is measured against
            // the new time.
            if (shown) lastAdsShown = Platform().clock->Now();
            if (onAdsShown) onAdsShown();
        },
        withLoadNext);
}

void ApplovinManager::ShowRewardedAd(std::function<void()> onSuccessCallback, std::function<void()>) {
    if (!isInitialized || !CheckAdsLastTime()) {
        if (onSuccessCallback) onSuccessCallback();
        return;
    }
    // When the chance check fails, the request becomes an interstitial with the same callback, and
    // the next one is loaded afterwards.
    if (!Tessaline::UI::Utils::Utilities::CheckChance(rewardedChance, *Platform().random)) {
        ShowInterstitialAd(std::move(onSuccessCallback), true);
        return;
    }
    // The result is dropped: the callback runs for a granted reward and also when no ad was ready.
    // A rewarded ad leaves lastAdsShown as it was.
    rewardedController->ShowRewardedAd([onSuccessCallback = std::move(onSuccessCallback)](bool) {
        if (onSuccessCallback) onSuccessCallback();
    });
}

void ApplovinManager::ShowBanner() {
    if (isInitialized) bannerController->ShowBanner();
}

void ApplovinManager::HideBanner() {
    if (isInitialized) bannerController->HideBanner();
}

void ApplovinManager::ShowAppOpenAd() {
    if (openAppController) openAppController->ShowAd();
}

void ApplovinManager::LoadAppOpenAd() {
    if (openAppController) openAppController->LoadAd(0);
}

void ApplovinManager::LoadInterstitialAd() {
    if (interstitialController) interstitialController->LoadInterstitialAd(0);
}

// Tells only whether an ad is loaded; ShowInterstitialAd may still hold it back because of pacing.
bool ApplovinManager::IsInterstitialReady() const {
    return isInitialized && interstitialController->IsAdReady();
}

bool ApplovinManager::IsRewardedReady() const {
    return isInitialized && rewardedController->IsAdReady();
}

// Returning to the foreground asks for an app-open ad directly, without the pacing check.
void ApplovinManager::OnPause(bool paused) {
    if (paused || !isInitialized) return;
    openAppController->ShowAd();
}
