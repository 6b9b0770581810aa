// MediationSdk: what the app calls on the ad-mediation SDK (interstitial, rewarded, app-open and banner ads)
// and the per-format events it raises. Events come on the SDK's own thread, never inside the call that
// caused them, so a handler must hand its work to the main thread and must never block waiting for it.
#pragma once

#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/sdk_event.h"
#include "platform/engine/math.h"

namespace platform::ads {

// Every event carries the ad unit id first; events are shared by all units of a format.
struct FullScreenAdEvents {
    SdkEvent<const std::string&, const AdInfo&> OnLoaded;
    SdkEvent<const std::string&, const ErrorInfo&> OnLoadFailed;
    SdkEvent<const std::string&, const AdInfo&> OnDisplayed;
    SdkEvent<const std::string&, const AdInfo&> OnClicked;
    SdkEvent<const std::string&, const AdInfo&> OnRevenuePaid;
    SdkEvent<const std::string&, const AdInfo&> OnHidden;
    SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnDisplayFailed;
};

struct RewardedAdEvents : FullScreenAdEvents {
    // Raised while the ad is open, before OnHidden; at most once per show.
    SdkEvent<const std::string&, const Reward&, const AdInfo&> OnReceivedReward;
};

struct BannerEvents {
    SdkEvent<const std::string&, const AdInfo&> OnLoaded;
    SdkEvent<const std::string&, const ErrorInfo&> OnLoadFailed;
    SdkEvent<const std::string&, const AdInfo&> OnClicked;
    SdkEvent<const std::string&, const AdInfo&> OnRevenuePaid;
    SdkEvent<const std::string&, const AdInfo&> OnExpanded;
    SdkEvent<const std::string&, const AdInfo&> OnCollapsed;
};

class MediationSdk {
  public:
    virtual ~MediationSdk() = default;

    // Given before Initialize; the SDK keeps it to itself.
    virtual void SetSdkKey(std::string sdkKey) = 0;
    // Starts the SDK with no list of ad units; OnSdkInitialized follows once, however often this is called.
    virtual void Initialize() = 0;
    SdkEvent<const SdkConfiguration&> OnSdkInitialized;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual bool IsRewardedInterstitialReady(const std::string& adUnitId) const = 0;
    // A shown ad is used up; a unit without a loaded ad answers with OnDisplayFailed.
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    FullScreenAdEvents interstitialEvents;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    RewardedAdEvents rewardedEvents;

    virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
    virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowAppOpenAd(const std::string& adUnitId) = 0;
    FullScreenAdEvents appOpenEvents;

    // A banner is created hidden and loads by itself; Show and Hide only change whether it is on screen.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    BannerEvents bannerEvents;
};

}  // namespace platform::ads
