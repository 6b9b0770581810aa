// InstallScreenController: the install page of one mod (modId, set by Init): the versions text and
// the automatic and manual installs through the game plugin bridge. The result page opens only once
// the pack is known to have reached the game; a failure keeps this page and shows why. It never
// checks modId against the mod table; AppCore's table does.
#pragma once

#include <string>
#include "platform/engine/routine.h"

#include "core/app_core.h"
#include "install/minecraft_plugin.h"
#include "ui/screens/install/install_screen_base_controller.h"

class InstallScreenView;

class InstallScreenController : public InstallScreenBaseController {
public:
    InstallScreenView* currentView = nullptr;  // the view, when it is the install view
    AppCore* appCore = nullptr;                // injected
    int modId = 0;                             // the mod shown; set by Init

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void SubscribeListeners() override;
    void UnSubscribeListeners() override;

    // Sets modId and starts UpdateLanguageJob(id) as a job (its handle is not kept).
    void Init(int id);
    // At the end of the frame: versionsText = the "versions_<id + 1>" entry of "Translations".
    engine::Routine UpdateLanguageJob(int id);
    void OnInstallAutoButtonClick();
    void OnInstallManuallyButtonClick();
    // 0.1 seconds later, stages the pack and hands it to the plugin under its save name.
    engine::Routine InstalModManuallyJob(AppCore::ModDescription modDescription);

private:
    void AutoInstallEnded(const std::string& modFileName, const AutoInstallOutcome& outcome);

    bool installing = false;  // an automatic install waits for the file opener's answer
};
