// ModSelectionScreenController: the mod list. Its close button asks for an interstitial and, when
// the ad manager calls back, posts GoBackJob to the main-thread dispatcher, which opens the main menu
// as soon as it starts. The entries open the description pages themselves.
#pragma once

#include "platform/engine/routine.h"
#include "ui/framework/base_screen_controller_with_close.h"

class ModSelectionScreenController : public BaseScreenControllerWithClose {
public:
    // Shows the main menu in place of the list, without waiting.
    engine::Routine GoBackJob() override;
    void OnCloseEvent() override;
};
