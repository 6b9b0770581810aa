// ApplovinBannerController: the one bottom banner of its unit: created hidden (on a transparent
// background) when the controller is made, then shown or hidden on request. A request that matches what
// was last asked of the SDK makes no SDK call. The app never asks for a banner load; the SDK loads it.
#pragma once

#include <string>

#include "ads/applovin_base_controller.h"

class ApplovinBannerController : public ApplovinBaseController {
public:
    ApplovinBannerController(std::string key, const AdControllerContext& context);

    void ShowBanner();
    void HideBanner();
    bool IsBannerShown() const { return isBannerShown; }

private:
    // The banner's events change nothing in the app.
    void OnBannerEvent() {}

    bool isBannerShown = false;
};
