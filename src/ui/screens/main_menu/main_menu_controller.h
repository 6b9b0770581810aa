// MainMenuController: the home page's five handlers: sound toggle, mod list (behind an interstitial by
// interChance), the store's developer page, instructions and privacy policy. Each showing sets the
// toggle to the stored sound choice without running its handler; the header belongs to the base.
#pragma once

#include "localization/base_screen_controller_with_header.h"

class MainMenuView;

class MainMenuController : public BaseScreenControllerWithHeader {
public:
    MainMenuView* currentView = nullptr;  // the view, when it is the menu view

    void OnCreate() override;
    void SubscribeListeners() override;
    void UnSubscribeListeners() override;

    // Stores the choice, then plays the click (so turning the sound off is silent).
    void SoundToggleClick(bool isOn);
    void ToModsButtonClick();
    void MoreModsButtonClick();
    void InstructionsButtonClick();
    void PolicyButtonClick();
};
