/*
 * Wires the home page's widgets to handlers and carries each tap to its destination: the sound
 * setting, another screen or an outside address. Every handler plays the click through the shared
 * sounds manager. The mod list is the one destination that may sit behind an interstitial, in
 * which case the ad's callback opens it. Subscribing and unsubscribing mirror each other and skip
 * widgets that the layout left empty.
 */
#include "ui/screens/main_menu/main_menu_controller.h"

#include <stdexcept>
#include <string>

#include "ads/applovin_manager.h"
#include "core/sounds_manager.h"
#include "core/utilities.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/files/external_opener.h"
#include "platform/prefs/pref_store.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/main_menu/main_menu_view.h"

namespace {

// Turns a screen pointer into a reference or throws with the name of the empty field, so a wiring
// mistake is reported by name instead of as a null access.
BaseScreenController& Required(BaseScreenController* controller, const char* field) {
    if (controller == nullptr)
        throw std::logic_error(std::string("MainMenuController: the window manager's '") + field +
                               "' names no screen");
    return *controller;
}

}  // namespace

void MainMenuController::OnCreate() {
    BaseScreenControllerWithHeader::OnCreate();
    currentView = dynamic_cast<MainMenuView*>(view);
}

void MainMenuController::SubscribeListeners() {
    BaseScreenControllerWithHeader::SubscribeListeners();
    // The header's listeners are already in place here; without a menu view only the page's own
    // widgets stay unwired.
    if (currentView == nullptr) return;
    if (auto* soundBtn = currentView->SoundBtn()) {
        // The toggle is set before its listener is added and without notifying, since a
        // notification would store the setting again and play a click.
        soundBtn->SetIsOnWithoutNotify(SoundsManager::IsSoundOn());
        soundBtn->onValueChanged.AddListener(this, &MainMenuController::SoundToggleClick);
    }
    if (auto* button = currentView->ToModsButton())
        button->onClick.AddListener(this, &MainMenuController::ToModsButtonClick);
    if (auto* button = currentView->MoreModsButton())
        button->onClick.AddListener(this, &MainMenuController::MoreModsButtonClick);
    if (auto* button = currentView->InstructionsButton())
        button->onClick.AddListener(this, &MainMenuController::InstructionsButtonClick);
    if (auto* button = currentView->PolicyButton())
        button->onClick.AddListener(this, &MainMenuController::PolicyButtonClick);
}

void MainMenuController::UnSubscribeListeners() {
    // Each removal names the same object and method as its AddListener call; a widget added to one
    // list needs its counterpart in the other, or repeated showings could stack up listeners.
    if (currentView != nullptr) {
        if (auto* soundBtn = currentView->SoundBtn())
            soundBtn->onValueChanged.RemoveListener(this, &MainMenuController::SoundToggleClick);
        if (auto* button = currentView->ToModsButton())
            button->onClick.RemoveListener(this, &MainMenuController::ToModsButtonClick);
        if (auto* button = currentView->MoreModsButton())
            button->onClick.RemoveListener(this, &MainMenuController::MoreModsButtonClick);
        if (auto* button = currentView->InstructionsButton())
            button->onClick.RemoveListener(this, &MainMenuController::InstructionsButtonClick);
        if (auto* button = currentView->PolicyButton())
            button->onClick.RemoveListener(this, &MainMenuController::PolicyButtonClick);
    }
    BaseScreenControllerWithHeader::UnSubscribeListeners();
}

void MainMenuController::SoundToggleClick(bool isOn) {
    SoundsManager::SetIsSoundOn(isOn, *Platform().prefs);
    soundsManager->PlayClick();
}

// The ad's callback opens the list itself, wherever the ad manager calls it.
void MainMenuController::ToModsButtonClick() {
    soundsManager->PlayClick();
    // The list screen is looked up before the chance is drawn, so a missing one throws at the tap
    // and not later inside the ad's callback.
    auto& modSelection =
        Required(windowsManager->modSelectionScreemController, "modSelectionScreemController");
    // The 0.25 stands in when the view is not a menu view, and equals the view's own default.
    const float interChance = currentView != nullptr ? currentView->InterChance() : 0.25f;
    if (Tessaline::UI::Utils::Utilities::CheckChance(interChance, *Platform().random)) {
        // The callback may run after this controller is gone, so it holds a weak lifetime token
        // and does nothing once that has expired. The return below keeps the list from also
        // opening straight away, ahead of the ad.
        adsManager->ShowInterstitialAd(
            [&modSelection, life = Lifetime()] {
                if (!life.expired()) modSelection.ShowScreen(false);
            },
            true);
        return;
    }
    modSelection.ShowScreen(false);
}

void MainMenuController::MoreModsButtonClick() {
    soundsManager->PlayClick();
    // Without a menu view there is no address to open, and the tap only clicks.
    if (currentView != nullptr) Platform().opener->OpenAddress(currentView->MoreModsUrl());
}

void MainMenuController::InstructionsButtonClick() {
    soundsManager->PlayClick();
    Required(windowsManager->helpScreenController, "helpScreenController").ShowScreen(false);
}

void MainMenuController::PolicyButtonClick() {
    soundsManager->PlayClick();
    windowsManager->ShowPolicyScreen();
}
