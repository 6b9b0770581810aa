// ApplovinRewardedController: keeps one rewarded ad of its unit loaded and shows it on request. Its one
// pending callback gets true when the ad grants its reward (possibly before it closes) and false at once
// when nothing is ready; a close without the reward or a failed display only reloads. Only the
// load-failure path tracks its delayed load; the reloads after a close or a failed display are untracked.
#pragma once

#include <functional>
#include <string>

#include "ads/applovin_base_controller.h"

namespace platform::ads {
struct ErrorInfo;
}

class ApplovinRewardedController : public ApplovinBaseController {
public:
    ApplovinRewardedController(std::string key, const AdControllerContext& context);

    void ShowRewardedAd(std::function<void(bool)> onSuccessCallback);
    bool IsAdReady() const;
    // The load routine: logs "LOAD REWARDED", waits, then asks the SDK to load.
    engine::Routine LoadRewardedAd(float delay);

private:
    void OnAdLoaded();
    void OnAdLoadFailed(const platform::ads::ErrorInfo& error);
    void OnAdDisplayed();
    void OnAdClicked();
    void OnAdRevenuePaid();
    void OnAdHidden();
    void OnAdDisplayFailed();
    void OnAdReceivedReward();
    void Report(bool rewarded);

    std::function<void(bool)> OnSuccessCallback;
};
