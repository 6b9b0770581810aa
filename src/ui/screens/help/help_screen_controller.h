// HelpScreenController: the instructions page. Its policy button opens the privacy policy over the
// page stack (closing the policy returns here); its close button takes one route back: one click,
// one interstitial request, then one return to the previous page.
#pragma once

#include "ui/framework/base_screen_controller_with_close.h"

class HelpScreenView;

class HelpScreenController : public BaseScreenControllerWithClose {
public:
    HelpScreenView* currentView = nullptr;  // the view, when it is the help view

    void OnCreate() override;
    void SubscribeListeners() override;
    void UnSubscribeListeners() override;
    void OnCloseEvent() override;

    void OnPolicyButtonClick();
};
