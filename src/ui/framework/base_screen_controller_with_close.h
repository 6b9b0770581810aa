// BaseScreenControllerWithClose: a screen controller whose view has a close button. While the screen
// is on the button calls OnCloseEvent, which asks for an interstitial and, when the ad manager calls
// back, posts GoBackJob to the main-thread dispatcher; it never leaves the screen inside the callback.
// Switching off clears the close button's run-time listeners through a listener scope (see
// engine/ui_event.h), which takes them off without reading the button; a derived screen may tie its
// own listeners to the same scope (ListenersWhileOn) to have them taken off with them.
#pragma once

#include "platform/engine/ui_event.h"
#include "ui/framework/base_screen_controller.h"

class BaseScreenViewWithClose;

class BaseScreenControllerWithClose : public BaseScreenController {
public:
    BaseScreenViewWithClose* currentView = nullptr;  // the view, when it is a close-button view

    void OnCreate() override;
    void Enabled() override;
    void Disabled() override;
    virtual void OnCloseEvent();

protected:
    // Closed as the screen is switched off, before UnSubscribeListeners runs.
    const engine::ListenerScope& ListenersWhileOn() const { return whileOn; }

private:
    engine::ListenerScope whileOn;
};
