/*
 * Turns the SDK's app-open events into a load cycle: a successful load resets the failure count
 * and raises the manager's event, while a failed load or a closed ad leads back to LoadAd.
 * Construction only subscribes the handlers, so this class asks for no load until LoadAd or ShowAd
 * is called. Delayed loads go through the base class's tracked job, but ShowAd calls the SDK
 * directly.
 */
#include "ads/applovin_app_ad_controller.h"

#include <array>
#include <charconv>

#include "ads/sdk_event_forwarder.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"

using platform::ads::AdInfo;
using platform::ads::ErrorInfo;

namespace {

std::string FloatText(float value) {
    std::array<char, 32> text{};
    // to_chars writes no terminating null, so the text is cut at the returned end: 12.5 gives
    // "12.5".
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? std::string(text.data(), end) : std::string("?");
}

}  // namespace

ApplovinAppAdController::ApplovinAppAdController(std::string key, const AdControllerContext& context)
    : ApplovinBaseController(std::move(key), context) {
    auto& events = context.sdk.appOpenEvents;
    auto& forward = context.events;
    forward.Forward(events.OnLoaded, [this](const std::string&, const AdInfo&) { OnAdLoaded(); });
    forward.Forward(events.OnLoadFailed, [this](const std::string&, const ErrorInfo&) { OnAdLoadFailed(); });
    forward.Forward(events.OnHidden, [this](const std::string&, const AdInfo&) { OnAdHidden(); });
}

void ApplovinAppAdController::ShowAd() {
    // A request that finds no ad ready is not remembered: when its load finishes, OnAdLoaded
    // raises the event but does not show the ad.
    if (context.sdk.IsAppOpenAdReady(adsKey))
        context.sdk.ShowAppOpenAd(adsKey);
    else
        context.sdk.LoadAppOpenAd(adsKey);
}

void ApplovinAppAdController::LoadAd(double delay) {
    StartTrackedLoad(LoadAdJob(delay), "app-open load");
}

engine::Routine ApplovinAppAdController::LoadAdJob(double delay) {
    co_await engine::WaitSeconds{delay};
    context.sdk.LoadAppOpenAd(adsKey);
}

void ApplovinAppAdController::OnAdLoaded() {
    engine::Log::Warning("LOADED -> " + FloatText(static_cast<float>(context.clock.RealTimeSinceStartup())));
    retryAttempt = 0;
    if (OnOpenAdLoadedOnStart) OnOpenAdLoadedOnStart->Invoke();
}

void ApplovinAppAdController::OnAdLoadFailed() {
    LoadAd(BackOffDelay());
}

void ApplovinAppAdController::OnAdHidden() {
    LoadAd(0);
}
