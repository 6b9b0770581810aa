// PrivacyScreenController: the privacy policy page. Accept and close leave it the same way: the
// common close of a close-button screen (click, interstitial, then back on the main thread).
#pragma once

#include "ui/framework/base_screen_controller_with_close.h"

class PrivacyScreenView;

class PrivacyScreenController : public BaseScreenControllerWithClose {
public:
    PrivacyScreenView* currentView = nullptr;  // the view, when it is the policy view

    void OnCreate() override;
    // The base's wiring (own listeners, close button), then the accept button.
    void Enabled() override;
    void Disabled() override;

    void OnAcceptButtonClick();
};
