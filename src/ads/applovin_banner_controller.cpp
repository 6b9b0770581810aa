/*
 * Creates the unit's banner in the SDK and keeps the last requested visibility in isBannerShown,
 * which ShowBanner and HideBanner check before they call the SDK. The flag follows requests, not
 * SDK events, so a failed banner load leaves it as it was.
 */
#include "ads/applovin_banner_controller.h"

#include "ads/sdk_event_forwarder.h"
#include "platform/ads/mediation_sdk.h"

using platform::ads::AdInfo;
using platform::ads::ErrorInfo;

ApplovinBannerController::ApplovinBannerController(std::string key, const AdControllerContext& context)
    : ApplovinBaseController(std::move(key), context) {
    context.sdk.CreateBanner(adsKey, platform::ads::BannerPosition::BottomCenter);
    context.sdk.SetBannerBackgroundColor(adsKey, engine::Color{0, 0, 0, 0});
    // Brings the SDK in line with isBannerShown, which starts false. If the banner were visible at
    // this point, HideBanner would return early and could not hide it.
    context.sdk.HideBanner(adsKey);
    auto& events = context.sdk.bannerEvents;
    auto& forward = context.events;
    forward.Forward(events.OnLoaded, [this](const std::string&, const AdInfo&) { OnBannerEvent(); });
    forward.Forward(events.OnLoadFailed, [this](const std::string&, const ErrorInfo&) { OnBannerEvent(); });
    forward.Forward(events.OnClicked, [this](const std::string&, const AdInfo&) { OnBannerEvent(); });
    forward.Forward(events.OnRevenuePaid, [this](const std::string&, const AdInfo&) { OnBannerEvent(); });
    forward.Forward(events.OnExpanded, [this](const std::string&, const AdInfo&) { OnBannerEvent(); });
    forward.Forward(events.OnCollapsed, [this](const std::string&, const AdInfo&) { OnBannerEvent(); });
}

void ApplovinBannerController::ShowBanner() {
    if (isBannerShown) return;
    isBannerShown = true;
    context.sdk.ShowBanner(adsKey);
}

void ApplovinBannerController::HideBanner() {
    if (!isBannerShown) return;
    isBannerShown = false;
    context.sdk.HideBanner(adsKey);
}
