// BaseScreenControllerWithClose: a screen controller whose view has a close button. While the screen
// is on the button calls OnCloseEvent, which asks for an interstitial and, when the ad manager calls
// back, posts GoBackJob to the main-thread dispatcher; it never leaves the screen inside the callback.
#pragma once

#include "ui/framework/base_screen_controller.h"

class BaseScreenViewWithClose;

class BaseScreenControllerWithClose : public BaseScreenController {
  public:
    BaseScreenViewWithClose* currentView = nullptr;  // the view, when it is a close-button view

    void OnCreate() override;
    void Enabled() override;
    void Disabled() override;
    virtual void OnCloseEvent();
};
