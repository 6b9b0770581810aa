// WatchAdScreenController: the pop-up that asks whether to watch an ad first. Both answers call
// closedCallback and close it; yes then asks for a rewarded ad, whose success calls shownCallback
// as stored when the ad manager calls back. It never posts to the dispatcher.
#pragma once

#include <functional>

#include "ui/framework/base_screen_controller.h"

class WatchAdScreenView;

class WatchAdScreenController : public BaseScreenController {
  public:
    WatchAdScreenView* currentView = nullptr;  // the view, when it is a watch-ad view
    // Replaced by each opening, never cleared.
    std::function<void()> shownCallback;
    std::function<void()> closedCallback;

    void OnCreate() override;
    void SubscribeListeners() override;
    void UnSubscribeListeners() override;

    // Stores both callbacks and shows the pop-up directly, over the current page.
    void Show(std::function<void()> shownCallback, std::function<void()> closedCallback);
    void OnYesButtonClick();
    void OnNoButtonClick();
    void Hide();
    void ShowRewardedAdsCallback();
};
