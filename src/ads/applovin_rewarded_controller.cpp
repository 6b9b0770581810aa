/*
 * Runs the load, show and reload cycle of one rewarded ad unit. The constructor subscribes to the
 * SDK's rewarded events and starts the first load; a close or failed display starts the next load
 * at once, and a failed load starts one after a back-off. A show request stores its callback,
 * which Report later calls with the outcome. The events arrive through the forwarder, so the
 * handlers run on the main thread.
 */
#include "ads/applovin_rewarded_controller.h"

#include "ads/sdk_event_forwarder.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/engine/log.h"

using platform::ads::AdInfo;
using platform::ads::ErrorInfo;

ApplovinRewardedController::ApplovinRewardedController(std::string key, const AdControllerContext& context)
    : ApplovinBaseController(std::move(key), context) {
    auto& events = context.sdk.rewardedEvents;
    auto& forward = context.events;
    // The handlers are subscribed before the first load starts at the end of the constructor, so
    // its success or failure is not missed.
    forward.Forward(events.OnLoaded, [this](const std::string&, const AdInfo&) { OnAdLoaded(); });
    forward.Forward(events.OnLoadFailed,
                    [this](const std::string&, const ErrorInfo& error) { OnAdLoadFailed(error); });
    forward.Forward(events.OnDisplayed, [this](const std::string&, const AdInfo&) { OnAdDisplayed(); });
    forward.Forward(events.OnClicked, [this](const std::string&, const AdInfo&) { OnAdClicked(); });
    forward.Forward(events.OnRevenuePaid, [this](const std::string&, const AdInfo&) { OnAdRevenuePaid(); });
    forward.Forward(events.OnHidden, [this](const std::string&, const AdInfo&) { OnAdHidden(); });
    forward.Forward(events.OnDisplayFailed,
                    [this](const std::string&, const ErrorInfo&, const AdInfo&) { OnAdDisplayFailed(); });
    forward.Forward(events.OnReceivedReward, [this](const std::string&, const platform::ads::Reward&,
                                                    const AdInfo&) { OnAdReceivedReward(); });
    StartUntrackedLoad(LoadRewardedAd(0), "rewarded load");
}

// A new request replaces the stored callback, so the earlier caller hears nothing more. With no ad
// ready, the callback gets false before this method returns.
void ApplovinRewardedController::ShowRewardedAd(std::function<void(bool)> onSuccessCallback) {
    engine::Log::Warning("-->> ShowRewardedAd");
    OnSuccessCallback = std::move(onSuccessCallback);
    if (IsAdReady())
        context.sdk.ShowRewardedAd(adsKey);
    else
        Report(false);
}

bool ApplovinRewardedController::IsAdReady() const {
    return context.sdk.IsRewardedAdReady(adsKey) || context.sdk.IsRewardedInterstitialReady(adsKey);
}

engine::Routine ApplovinRewardedController::LoadRewardedAd(float delay) {
    engine::Log::Warning("LOAD REWARDED");
    co_await engine::WaitSeconds{delay};
    context.sdk.LoadRewardedAd(adsKey);
}

void ApplovinRewardedController::OnAdLoaded() {
    engine::Log::Warning("REWARDED LOADED");
    // A successful load ends the run of failures, so a later failure is counted from zero again.
    retryAttempt = 0;
}

void ApplovinRewardedController::OnAdLoadFailed(const ErrorInfo& error) {
    engine::Log::Warning("REWARDED LOAD FAILED " + error.message);
    // The delay is evaluated here, when the failure is handled, and the routine then waits that
    // many seconds before it asks the SDK again.
    StartTrackedLoad(LoadRewardedAd(static_cast<float>(BackOffDelay())), "rewarded load");
}

void ApplovinRewardedController::OnAdDisplayed() {}

void ApplovinRewardedController::OnAdClicked() {}

void ApplovinRewardedController::OnAdRevenuePaid() {}

// A shown ad is used up, so closing it fetches the next one. The stored callback is not called
// here: a viewer who closes early triggers no report, and the callback stays until another request
// replaces it.
void ApplovinRewardedController::OnAdHidden() {
    StartUntrackedLoad(LoadRewardedAd(0), "rewarded load");
}

// Reloads like a close does, and likewise leaves the waiting callback uncalled.
void ApplovinRewardedController::OnAdDisplayFailed() {
    StartUntrackedLoad(LoadRewardedAd(0), "rewarded load");
}

void ApplovinRewardedController::OnAdReceivedReward() {
    Report(true);
}

// A copy runs, so that a callback which makes the next request never destroys the running function.
void ApplovinRewardedController::Report(bool rewarded) {
    if (!OnSuccessCallback) return;
    auto callback = OnSuccessCallback;
    callback(rewarded);
}
