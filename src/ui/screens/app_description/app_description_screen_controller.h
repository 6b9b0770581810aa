// AppDescriptionScreenController: one mod's description page. Its install button opens the watch-ad
// pop-up, whose successful ad step opens the install page for the view's modId; its close button
// returns to the mod list after an interstitial. Each enabling after the first frame re-lays the text.
#pragma once

#include "platform/engine/routine.h"
#include "ui/framework/base_screen_controller_with_close.h"

class AppDescriptionScreenView;

class AppDescriptionScreenController : public BaseScreenControllerWithClose {
public:
    AppDescriptionScreenView* currentView = nullptr;  // the view, when it is a description view

    void OnCreate() override;
    void Enabled() override;
    void SubscribeListeners() override;
    void UnSubscribeListeners() override;
    // Waits 0.1 seconds, shows the mod list, shows the banner.
    engine::Routine GoBackJob() override;

    void OnInstallButtonClick();
    // Hides the description's scroll view for 0.1 seconds.
    engine::Routine DoWithDelay();
};
