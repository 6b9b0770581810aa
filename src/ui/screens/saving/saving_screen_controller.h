// SavingScreenController: the saving pop-up's controller. It has no behaviour of its own: the install
// page shows it over itself and the window manager hides it when the game plugin reports.
#pragma once

#include "ui/framework/base_screen_controller.h"

class SavingScreenView;

class SavingScreenController : public BaseScreenController {
  public:
    SavingScreenView* currentView = nullptr;  // the view, when it is a saving view

    void OnCreate() override;
};
