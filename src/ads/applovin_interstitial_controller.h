// ApplovinInterstitialController: keeps one interstitial of its unit loaded (loads at once, reloads after
// each close, retries failed loads with the back-off) and shows it on request, reporting the outcome
// through the one pending callback: true when the ad closed, false when nothing could be shown. A show
// request never starts a load; the callback is replaced by the next request, never cleared.
#pragma once

#include <functional>
#include <string>

#include "ads/applovin_base_controller.h"

namespace platform::ads {
struct ErrorInfo;
struct AdInfo;
}  // namespace platform::ads

class ApplovinInterstitialController : public ApplovinBaseController {
public:
    ApplovinInterstitialController(std::string key, const AdControllerContext& context);

    void ShowInterstitialAd(std::function<void(bool)> onAdsShown, bool withLoadNext);
    bool IsAdReady() const;
    // Logs "LOAD AD" and starts the tracked load after `delay` seconds.
    void LoadInterstitialAd(double delay);
    // The load routine: waits, then asks the SDK to load.
    engine::Routine LoadInterstitial(float delay);

    bool WithLoadNext() const { return withLoadNext; }

private:
    void OnAdLoaded();
    void OnAdLoadFailed(const platform::ads::ErrorInfo& error);
    void OnAdDisplayed();
    void OnAdClicked();
    void OnAdHidden();
    void OnAdDisplayFailed(const platform::ads::ErrorInfo& error);
    void Report(bool shown);

    std::function<void(bool)> OnAdsShown;
    bool withLoadNext = true;
};
