/*
 * Runs the install page of one mod: it fills in the versions text and starts the automatic or
 * manual install through the plugin bridge. Init stores the mod id, which both button handlers
 * read at the moment of the tap, so it has to run before a tap can pick the right mod. The
 * automatic path raises the installing flag, waits for the plugin's answer and ends in
 * AutoInstallEnded, which opens the result page or shows a message. The manual path shows the
 * saving pop-up first and calls the plugin from a delayed job. While the flag is up, both buttons
 * ignore taps.
 */
#include "ui/screens/install/install_screen_controller.h"

#include <stdexcept>
#include <string>

#include "core/sounds_manager.h"
#include "install/minecraft_plugin.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/inject/container.h"
#include "platform/localization/localization_system.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/install/install_screen_result_controller.h"
#include "ui/screens/install/install_screen_view.h"
#include "ui/screens/saving/saving_screen_controller.h"

namespace {

// Looks the bridge up anew at each use and throws when it is null, so callers can use the
// reference without a check of their own.
MinecraftPlugin& Plugin(engine::Scene& scene) {
    auto* plugin = MinecraftPlugin::Instance(scene);
    if (plugin == nullptr) throw std::logic_error("the game plugin bridge is gone");
    return *plugin;
}

}  // namespace

void InstallScreenController::Inject(inject::Injector& injector) {
    InstallScreenBaseController::Inject(injector);
    injector(appCore);
}

void InstallScreenController::OnCreate() {
    InstallScreenBaseController::OnCreate();
    // This field hides the base class's field of the same name. The two are separate pointers, and
    // this one is null when the view is of another type.
    currentView = dynamic_cast<InstallScreenView*>(view);
}

void InstallScreenController::SubscribeListeners() {
    InstallScreenBaseController::SubscribeListeners();
    // The base has subscribed by now, so a view of another type loses only the two install
    // buttons.
    if (currentView == nullptr) return;
    if (currentView->InstallModButton() != nullptr)
        currentView->InstallModButton()->onClick.AddListener(this, &InstallScreenController::OnInstallAutoButtonClick);
    if (currentView->InstallModManuallyButton() != nullptr)
        currentView->InstallModManuallyButton()->onClick.AddListener(
            this, &InstallScreenController::OnInstallManuallyButtonClick);
}

void InstallScreenController::UnSubscribeListeners() {
    if (currentView != nullptr) {
        if (currentView->InstallModButton() != nullptr)
            currentView->InstallModButton()->onClick.RemoveListener(this,
                                                                    &InstallScreenController::OnInstallAutoButtonClick);
        if (currentView->InstallModManuallyButton() != nullptr)
            currentView->InstallModManuallyButton()->onClick.RemoveListener(
                this, &InstallScreenController::OnInstallManuallyButtonClick);
    }
    InstallScreenBaseController::UnSubscribeListeners();
}

// The id changes at once, but the text follows at the end of the frame.
void InstallScreenController::Init(int id) {
    modId = id;
    RunJob(UpdateLanguageJob(id), "InstallScreenController.UpdateLanguageJob");
}

// The job keeps its own copy of id, so a later Init does not change which text it writes. Keys
// count from one: id 0 reads "versions_1".
engine::Routine InstallScreenController::UpdateLanguageJob(int id) {
    co_await engine::EndOfFrame{};
    if (currentView == nullptr || currentView->VersionsText() == nullptr)
        throw std::logic_error("InstallScreenController on '" + Object().Path() + "' has no versions text");
    currentView->VersionsText()->SetText(
        Platform().localization->GetLocalizedString("Translations", "versions_" + std::to_string(id + 1)));
}

void InstallScreenController::OnInstallAutoButtonClick() {
    soundsManager->PlayClick();
    if (installing) {
        engine::Log::Info("An install is under way; the tap waits for nothing");
        return;
    }
    auto& plugin = Plugin(GetScene());
    if (!plugin.CheckMcpeInstalled()) {
        windowsManager->ShowUniversalMessage("msg_not_installed");
        return;
    }
    // Read before the flag goes up, so an exception here leaves the page ready for another tap.
    const std::string modFileName = appCore->GetModDescription(modId).modFileName;
    // Must precede the call: if the answer came before AddModFromApp returned, setting the flag
    // afterwards would leave it up with no answer still to come.
    installing = true;
    try {
        // The callback holds a lifetime token because the answer can outlive this controller; once
        // the token has expired, the answer is dropped without touching this object.
        plugin.AddModFromApp(modFileName,
                             [this, life = Lifetime(), modFileName](const AutoInstallOutcome& outcome) {
                                 if (!life.expired()) AutoInstallEnded(modFileName, outcome);
                             });
    } catch (...) {
        // A call that throws is treated as one that will not answer, so the flag is lowered here
        // before the error travels on.
        installing = false;
        throw;
    }
}

// The result page says the pack is on its way to the game; it opens only once that is known.
void InstallScreenController::AutoInstallEnded(const std::string& modFileName,
                                               const AutoInstallOutcome& outcome) {
    using Kind = AutoInstallOutcome::Kind;
    // Lowered before the outcome is examined, so the failure branches that return early also let
    // the user try again.
    installing = false;
    switch (outcome.kind) {
        case Kind::Opened:
        case Kind::HandedOver:
            engine::Log::Info("Automatic install of '" + modFileName + "': the file opener took " +
                              outcome.stagedPath);
            break;
        case Kind::Imported:
            engine::Log::Info("Automatic install of '" + modFileName + "': imported into the game's folder");
            break;
        case Kind::StagingFailed:
            engine::Log::Error("Automatic install of '" + modFileName + "' failed: " + outcome.error);
            // Trying again on a full disk fails the same way: the user is told to make room first.
            windowsManager->ShowUniversalMessage(outcome.outOfSpace ? "msg_no_space" : "msg_install_failed");
            return;
        case Kind::ImportFailed:
            engine::Log::Error("Automatic install of '" + modFileName +
                               "' failed: the file opener did not take it (" + outcome.openerFailure +
                               "), and the import into the game's folder failed: " + outcome.error);
            windowsManager->ShowUniversalMessage(outcome.outOfSpace ? "msg_no_space" : "msg_import_failed");
            return;
    }
    // A user who has left the page meanwhile is not taken back to the install.
    if (Object().ActiveInHierarchy()) windowsManager->installModResultScreenController->ShowScreen(false);
}

void InstallScreenController::OnInstallManuallyButtonClick() {
    soundsManager->PlayClick();
    if (installing) {
        engine::Log::Info("An install is under way; the tap waits for nothing");
        return;
    }
    // The job gets its own copy of the description, so a later change of modId cannot switch the
    // pack being installed.
    AppCore::ModDescription modDescription = appCore->GetModDescription(modId);
    // Passing true lays the pop-up over this page instead of replacing it.
    windowsManager->savingScreenController->ShowScreen(true);
    RunJob(InstalModManuallyJob(std::move(modDescription)), "InstallScreenController.InstalModManuallyJob");
}

engine::Routine InstallScreenController::InstalModManuallyJob(AppCore::ModDescription modDescription) {
    // The pause lets frames pass with the pop-up on before the plugin is called.
    co_await engine::WaitSeconds{0.1};
    Plugin(GetScene()).AddModFromAppManually(modDescription.modFileName, modDescription.modSaveName);
}
