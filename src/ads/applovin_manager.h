// ApplovinManager: the one facade through which every screen asks for an ad. It starts both ad SDKs,
// creates one controller per ad format once the mediation SDK is ready, and applies the app's pacing
// (adsDelay after a closed interstitial) and chance (rewardedChance) rules. Every request that cannot
// show an ad hands control straight back to its caller; every SDK event reaches the main thread
// through the dispatcher before it is handled. Never logs the SDK key.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/ui_event.h"

namespace layout {
class ComponentFields;
}

class ApplovinBannerController;
class ApplovinInterstitialController;
class ApplovinRewardedController;
class ApplovinAppAdController;
class SdkEventForwarder;

class ApplovinManager : public engine::Component {
public:
    // Settings (the layout's ads object sets the deployment's keys).
    std::string sdkKey;
    std::string bannerAdKey;
    std::string interstitialAdKey;
    std::string rewardedAdKey;
    std::string nativeAdKey;
    std::string appOpenAdKey;
    std::string nativeAdID;
    float popupDelay = 3;
    float adsDelay = 5;
    float rewardedChance = 0.8f;

    ApplovinManager();
    ~ApplovinManager() override;

    void ShowInterstitialAd(std::function<void()> onAdsShown, bool withLoadNext);
    void ShowRewardedAd(std::function<void()> onSuccessCallback, std::function<void()> onFailCallback);
    void ShowBanner();
    void HideBanner();
    void ShowAppOpenAd();
    void LoadAppOpenAd();
    void LoadInterstitialAd();
    bool IsInterstitialReady() const;
    bool IsRewardedReady() const;

    float PopupDelay() const { return popupDelay; }
    const std::string& NativeAdID() const { return nativeAdID; }
    bool IsInitialized() const { return isInitialized; }
    bool IsAdmobInitialized() const { return isAdmobInitialized; }
    // Raised each time an app-open ad finishes loading; listeners can be added and removed.
    engine::UiEvent<>& OnOpenAdLoadedOnStart() { return *onOpenAdLoadedOnStart; }

    // The pacing check: true when an ad may be shown now.
    bool CheckAdsLastTime();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(layout::ComponentFields& f);

    // Read by tests and the monkey.
    ApplovinInterstitialController* Interstitial() const { return interstitialController.get(); }
    ApplovinRewardedController* Rewarded() const { return rewardedController.get(); }
    ApplovinAppAdController* AppOpen() const { return openAppController.get(); }
    ApplovinBannerController* Banner() const { return bannerController.get(); }

private:
    engine::Routine StartUp();
    void OnSdkInitialized();

    std::shared_ptr<engine::UiEvent<>> onOpenAdLoadedOnStart = std::make_shared<engine::UiEvent<>>();
    bool isInitialized = false;
    bool isAdmobInitialized = false;
    bool isFirstRun = true;
    engine::WallClock::time_point lastAdsShown;
    std::unique_ptr<ApplovinBannerController> bannerController;
    std::unique_ptr<ApplovinInterstitialController> interstitialController;
    std::unique_ptr<ApplovinRewardedController> rewardedController;
    std::unique_ptr<ApplovinAppAdController> openAppController;
    // Hands every SDK event to the main thread; declared last so that it goes first.
    std::unique_ptr<SdkEventForwarder> forwarder;
};
