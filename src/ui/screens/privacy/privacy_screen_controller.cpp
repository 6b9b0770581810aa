/*
 * Adds an accept button to a closable page and treats accepting as closing. The button is wired
 * while the page is enabled and unwired when it is disabled, next to the base's own steps.
 */
#include "ui/screens/privacy/privacy_screen_controller.h"

#include "platform/engine/widgets/selectable.h"
#include "ui/screens/privacy/privacy_screen_view.h"

void PrivacyScreenController::OnCreate() {
    BaseScreenControllerWithClose::OnCreate();
    currentView = dynamic_cast<PrivacyScreenView*>(view);
}

void PrivacyScreenController::Enabled() {
    BaseScreenControllerWithClose::Enabled();
    if (currentView != nullptr && currentView->AcceptButton() != nullptr)
        currentView->AcceptButton()->onClick.AddListener(this, &PrivacyScreenController::OnAcceptButtonClick);
}

void PrivacyScreenController::Disabled() {
    BaseScreenControllerWithClose::Disabled();
    // Must match the pair added in Enabled, or the next enabling could make one tap close twice.
    if (currentView != nullptr && currentView->AcceptButton() != nullptr)
        currentView->AcceptButton()->onClick.RemoveListener(this,
                                                            &PrivacyScreenController::OnAcceptButtonClick);
}

void PrivacyScreenController::OnAcceptButtonClick() {
    // Sharing the close path means a change to closing applies to accepting too.
    OnCloseEvent();
}
