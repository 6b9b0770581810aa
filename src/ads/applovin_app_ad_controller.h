// ApplovinAppAdController: the app-open ad of its unit: loads on request (every load is the tracked one),
// raises the manager's OnOpenAdLoadedOnStart on each successful load, reloads after each close, and on a
// show request shows the loaded ad or, when none is ready, asks the SDK to load at once.
#pragma once

#include <memory>
#include <string>

#include "ads/applovin_base_controller.h"
#include "platform/engine/ui_event.h"

class ApplovinAppAdController : public ApplovinBaseController {
public:
    ApplovinAppAdController(std::string key, const AdControllerContext& context);

    void ShowAd();
    // Starts the tracked load after `delay` seconds.
    void LoadAd(double delay);
    // The load routine: waits, then asks the SDK to load.
    engine::Routine LoadAdJob(double delay);

    // The manager's event object, raised on every successful load.
    void SetOnOpenAdLoadedOnStart(std::shared_ptr<engine::UiEvent<>> event) {
        OnOpenAdLoadedOnStart = std::move(event);
    }

private:
    void OnAdLoaded();
    void OnAdLoadFailed();
    void OnAdHidden();

    std::shared_ptr<engine::UiEvent<>> OnOpenAdLoadedOnStart;
};
