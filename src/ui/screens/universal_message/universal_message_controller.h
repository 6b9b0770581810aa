// UniversalMessageController: the pop-up that shows one localized text over whatever is on screen.
// Its button plays the click and hides it at once; it changes nothing else and is never recorded
// in the page stack.
#pragma once

#include <string>

#include "ui/framework/base_screen_controller.h"

class UniversalMessageView;

class UniversalMessageController : public BaseScreenController {
  public:
    UniversalMessageView* currentView = nullptr;  // the view, when it is a message view

    void OnCreate() override;
    void SubscribeListeners() override;
    void UnSubscribeListeners() override;

    // Replaces the shown text.
    void SetMessage(const std::string& text);
    void OnYesButtonClick();
};
