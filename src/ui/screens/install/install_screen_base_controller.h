// InstallScreenBaseController: what the install page and the install result page share: the rate-us
// request and the back button, which leaves the page after an interstitial by posting GoBackJob to
// the main-thread dispatcher (never inside the ad manager's callback).
#pragma once

#include "ui/framework/base_screen_controller.h"

class InstallScreenViewBase;

class InstallScreenBaseController : public BaseScreenController {
public:
    InstallScreenViewBase* currentView = nullptr;  // the view, when it is an install view

    void OnCreate() override;
    // Rate us to OnRateUsButtonClick, back to OnBackButtonClick (a virtual call).
    void SubscribeListeners() override;
    // Removes what SubscribeListeners added.
    void UnSubscribeListeners() override;
    virtual void OnBackButtonClick();

    // Plays the click, then starts a review flow.
    void OnRateUsButtonClick();
};
