#include "core/app_core.h"

#include <optional>
#include <string>

#include "core/sounds_manager.h"
#include "install/install_leftovers.h"
#include "install/minecraft_plugin.h"
#include "platform/engine/log.h"
#include "platform/engine/services.h"
#include "platform/files/app_paths.h"
#include "platform/inject/container.h"
#include "platform/java/java_host.h"
#include "platform/layout/fields.h"
#include "platform/localization/localization_system.h"
#include "platform/prefs/pref_store.h"
#include "ui/framework/windows_manager.h"

void AppCore::ModDescription::Describe(layout::RecordFields<ModDescription>& f) {
    f.Field("modSaveName", &ModDescription::modSaveName);
    f.Field("modFileName", &ModDescription::modFileName);
}

void AppCore::Describe(layout::ComponentFields& f) {
    f.Field("modDescriptions", &AppCore::modDescriptions);
}

void AppCore::Inject(inject::Injector& injector) {
    injector(windowsManager);
}

const AppCore::ModDescription& AppCore::GetModDescription(int id) const {
    return modDescriptions.at(static_cast<std::size_t>(id));
}

void AppCore::OnCreate() {
    auto& prefs = *Platform().prefs;
    SoundsManager::SetIsSoundOn(prefs.HasKey("sound") ? prefs.GetInt("sound") == 1 : true, prefs);
    RemoveInstallLeftovers();
}

// An install that was killed half-way leaves its partial files; none of them is ever finished later.
// An import killed between moving a pack's earlier copy aside and putting the new one in its place
// leaves the user without the pack: the earlier copy goes back.
void AppCore::RemoveInstallLeftovers() {
    const auto* paths = Platform().paths;
    const auto* java = Platform().java;
    if (paths == nullptr || java == nullptr) return;
    const auto done = install::RemoveInstallLeftovers(
        {paths->persistentDataPath + "/addons", java->downloadDir, java->gameDataDir},
        install::ProcessStartTime());
    engine::Log::Info("Removed " + std::to_string(done.removed) +
                      " leftover temporary files of earlier installs");
    for (const auto& folder : done.restored)
        engine::Log::Info("Put back " + folder + ", which an import that did not finish had moved aside");
}

void AppCore::OnFirstFrame() {
    StartRoutine(StartUpRoutine(), "AppCore start-up");
}

engine::Routine AppCore::StartUpRoutine() {
    auto& prefs = *Platform().prefs;
    if (prefs.HasKey("locale")) {
        auto& localization = *Platform().localization;
        const auto* locale = localization.FindAvailableLocale(prefs.GetString("locale"));
        localization.SetSelectedLocale(locale ? std::optional(*locale) : std::nullopt);
    }
    co_await engine::WaitSeconds{0.5};
    auto* plugin = MinecraftPlugin::Instance(GetScene());
    if (plugin == nullptr) co_return;
    // The plugin may keep the proxy past this scene (a restarted app): a report then reaches nothing.
    plugin->SetCallbacks(
        [this, life = Lifetime()] {
            if (!life.expired()) SavingSucceful();
        },
        [this, life = Lifetime()](const std::string& error) {
            if (!life.expired()) SavingUnssucceful(error);
        });
}

void AppCore::SavingSucceful() {
    windowsManager->HideSavingPopup();
}

// The result page would tell the user the pack is on its way: after a failed save the install page
// stays, and the message says it did not work.
void AppCore::SavingUnssucceful(const std::string& error) {
    engine::Log::Error("Manual install failed: " + error);
    windowsManager->DismissSavingPopup();
    // A pack that could not be staged or saved for want of room fails again until the user makes some.
    auto* plugin = MinecraftPlugin::Instance(GetScene());
    const bool outOfSpace = plugin != nullptr && plugin->LastInstallOutOfSpace();
    windowsManager->ShowUniversalMessage(outOfSpace ? "msg_no_space" : "msg_install_failed");
}
