/*
 * Asks the watch-ad question and turns the answer into callbacks. Show stores the two callbacks
 * before the pop-up appears; either button runs closedCallback, plays the click and hides the
 * pop-up. Yes then requests a rewarded ad, and the manager's answer leads to shownCallback.
 */
#include "ui/screens/watch_ad/watch_ad_screen_controller.h"

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/watch_ad/watch_ad_screen_view.h"

void WatchAdScreenController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<WatchAdScreenView*>(view);
}

void WatchAdScreenController::SubscribeListeners() {
    BaseScreenController::SubscribeListeners();
    if (currentView == nullptr) return;
    if (currentView->YesButton() != nullptr)
        currentView->YesButton()->onClick.AddListener(this, &WatchAdScreenController::OnYesButtonClick);
    if (currentView->NoButton() != nullptr)
        currentView->NoButton()->onClick.AddListener(this, &WatchAdScreenController::OnNoButtonClick);
}

void WatchAdScreenController::UnSubscribeListeners() {
    BaseScreenController::UnSubscribeListeners();
    if (currentView == nullptr) return;
    if (currentView->YesButton() != nullptr)
        currentView->YesButton()->onClick.RemoveListener(this, &WatchAdScreenController::OnYesButtonClick);
    if (currentView->NoButton() != nullptr)
        currentView->NoButton()->onClick.RemoveListener(this, &WatchAdScreenController::OnNoButtonClick);
}

void WatchAdScreenController::Show(std::function<void()> shown, std::function<void()> closed) {
    // Stored first, so that a click finds the callbacks of this opening.
    shownCallback = std::move(shown);
    closedCallback = std::move(closed);
    ShowScreenDirectly();
}

void WatchAdScreenController::OnYesButtonClick() {
    // Yes takes the whole No path first, so closedCallback has already run when the ad is
    // requested.
    OnNoButtonClick();
    // The callback reads shownCallback when it runs, so a later opening's callback is the one called.
    auto onReward = [this, life = Lifetime()] {
        // The lifetime check drops an answer that arrives after this controller is gone.
        if (!life.expired()) ShowRewardedAdsCallback();
    };
    // The same callback serves as success and failure, so either report runs shownCallback.
    adsManager->ShowRewardedAd(onReward, onReward);
}

void WatchAdScreenController::OnNoButtonClick() {
    if (closedCallback) closedCallback();
    soundsManager->PlayClick();
    Hide();
}

void WatchAdScreenController::Hide() {
    windowsManager->watchAdScreenController->HideScreen(nullptr);
}

void WatchAdScreenController::ShowRewardedAdsCallback() {
    if (shownCallback) shownCallback();
}
