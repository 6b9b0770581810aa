/*
 * Ties the message pop-up's text and button to its view. OnCreate narrows the view, the listener
 * pair attaches and detaches the one click handler, and a click plays the sound and hides the
 * pop-up. An absent button is tolerated, an absent text is not.
 */
#include "ui/screens/universal_message/universal_message_controller.h"

#include <stdexcept>

#include "core/sounds_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/universal_message/universal_message_view.h"

void UniversalMessageController::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<UniversalMessageView*>(view);
}

void UniversalMessageController::SubscribeListeners() {
    BaseScreenController::SubscribeListeners();
    if (currentView != nullptr && currentView->YesButton() != nullptr)
        currentView->YesButton()->onClick.AddListener(this, &UniversalMessageController::OnYesButtonClick);
}

void UniversalMessageController::UnSubscribeListeners() {
    BaseScreenController::UnSubscribeListeners();
    if (currentView != nullptr && currentView->YesButton() != nullptr)
        currentView->YesButton()->onClick.RemoveListener(this, &UniversalMessageController::OnYesButtonClick);
}

void UniversalMessageController::SetMessage(const std::string& text) {
    // Without its text the pop-up has nothing to say, so this throws, naming the object's path,
    // instead of returning quietly.
    if (currentView == nullptr || currentView->MessageText() == nullptr)
        throw std::logic_error("UniversalMessageController on '" + Object().Path() + "' has no message text");
    currentView->MessageText()->SetText(text);
}

void UniversalMessageController::OnYesButtonClick() {
    soundsManager->PlayClick();
    // Goes through the controller registered with the window manager.
    windowsManager->universalMessageController->HideScreen(nullptr);
}
