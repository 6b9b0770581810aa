/*
 * Runs a load, show and reload cycle driven by the SDK's interstitial events. ShowInterstitialAd
 * stores the callback and the reload choice, and the hidden or display-failed handler later
 * reports the outcome through Report and starts the next load. Failed loads come back through
 * LoadInterstitialAd with a growing delay until a load succeeds.
 */
#include "ads/applovin_interstitial_controller.h"

#include "ads/sdk_event_forwarder.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/engine/log.h"

ApplovinInterstitialController::ApplovinInterstitialController(std::string key,
                                                               const AdControllerContext& context)
    : ApplovinBaseController(std::move(key), context) {
    withLoadNext = true;
    auto& events = context.sdk.interstitialEvents;
    auto& forward = context.events;
    forward.Forward(events.OnLoaded,
                    [this](const std::string&, const platform::ads::AdInfo&) { OnAdLoaded(); });
    forward.Forward(events.OnLoadFailed, [this](const std::string&, const platform::ads::ErrorInfo& error) {
        OnAdLoadFailed(error);
    });
    forward.Forward(events.OnDisplayed,
                    [this](const std::string&, const platform::ads::AdInfo&) { OnAdDisplayed(); });
    forward.Forward(events.OnClicked,
                    [this](const std::string&, const platform::ads::AdInfo&) { OnAdClicked(); });
    forward.Forward(events.OnHidden,
                    [this](const std::string&, const platform::ads::AdInfo&) { OnAdHidden(); });
    forward.Forward(events.OnDisplayFailed,
                    [this](const std::string&, const platform::ads::ErrorInfo& error,
                           const platform::ads::AdInfo&) { OnAdDisplayFailed(error); });
    // The first load is untracked, so a later LoadInterstitialAd does not stop it. It starts after
    // the handlers are subscribed, so that its result reaches them.
    StartUntrackedLoad(LoadInterstitial(0), "interstitial load");
}

void ApplovinInterstitialController::ShowInterstitialAd(std::function<void(bool)> onAdsShown, bool loadNext) {
    engine::Log::Info("-->> ShowInterstitialAd");
    // Both fields are set before the SDK is asked to show, because the handlers for this ad's
    // outcome read them.
    withLoadNext = loadNext;
    OnAdsShown = std::move(onAdsShown);
    if (IsAdReady()) {
        context.sdk.ShowInterstitial(adsKey);
    } else {
        Report(false);
    }
}

bool ApplovinInterstitialController::IsAdReady() const {
    return context.sdk.IsInterstitialReady(adsKey) || context.sdk.IsRewardedInterstitialReady(adsKey);
}

void ApplovinInterstitialController::LoadInterstitialAd(double delay) {
    engine::Log::Warning("LOAD AD");
    StartTrackedLoad(LoadInterstitial(static_cast<float>(delay)), "interstitial load");
}

engine::Routine ApplovinInterstitialController::LoadInterstitial(float delay) {
    co_await engine::WaitSeconds{delay};
    engine::Log::Info("LOAD INTER");
    context.sdk.LoadInterstitial(adsKey);
}

void ApplovinInterstitialController::OnAdLoaded() {
    // The next failure starts the back-off again at 2 seconds, however many came before.
    retryAttempt = 0;
}

void ApplovinInterstitialController::OnAdLoadFailed(const platform::ads::ErrorInfo&) {
    // Retries whatever withLoadNext says, since that choice counts only once an ad has closed.
    LoadInterstitialAd(BackOffDelay());
}

void ApplovinInterstitialController::OnAdDisplayed() {}

void ApplovinInterstitialController::OnAdClicked() {}

void ApplovinInterstitialController::OnAdHidden() {
    // The callback runs before withLoadNext is read, so a ShowInterstitialAd call made inside it
    // decides the reload: if it passes false, no load follows here.
    Report(true);
    if (withLoadNext) LoadInterstitialAd(0);
}

void ApplovinInterstitialController::OnAdDisplayFailed(const platform::ads::ErrorInfo&) {
    Report(false);
    // Unlike a close, a failed display reloads even when the request passed false for loadNext.
    LoadInterstitialAd(0);
}

// A copy runs, so that a callback which makes the next request (and so replaces the field) never
// destroys the function that is running.
void ApplovinInterstitialController::Report(bool shown) {
    // An empty function is skipped, as calling it would throw std::bad_function_call; this covers
    // a request made without a callback.
    if (!OnAdsShown) return;
    auto callback = OnAdsShown;
    callback(shown);
}
