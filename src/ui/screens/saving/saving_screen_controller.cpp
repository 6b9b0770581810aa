/*
 * Narrows the created view to its saving type; any other type gives null.
 */
#include "ui/screens/saving/saving_screen_controller.h"

#include "ui/screens/saving/saving_screen_view.h"

void SavingScreenController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<SavingScreenView*>(view);
}
