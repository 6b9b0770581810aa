#include "install/minecraft_plugin.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "install/mc_plugin_callback.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/files/app_paths.h"
#include "platform/files/external_opener.h"
#include "platform/files/file_system.h"
#include "platform/files/io_error.h"
#include "platform/http/http_client.h"
#include "platform/java/desktop_activity.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_host.h"
#include "platform/java/java_object.h"
#include "platform/java/plugin_fault_plan.h"
#include "platform/prefs/pref_store.h"

namespace {

constexpr const char* kPluginClass = "com.mcpe.mcplugin.PluginMinecraft";

template <class T>
T& Require(T* service, const char* what) {
    if (service == nullptr)
        throw std::logic_error(std::string("MinecraftPlugin needs the platform's ") + what);
    return *service;
}

// A name as a log line can show it: control characters (a NUL among them) become '?'.
std::string Quoted(const std::string& name) {
    std::string shown = name;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return "'" + shown + "'";
}

}  // namespace

MinecraftPlugin::MinecraftPlugin() : minecraftPlugin(std::make_unique<platform::java::JavaObject>()) {}

MinecraftPlugin::~MinecraftPlugin() = default;

MinecraftPlugin* MinecraftPlugin::Instance(engine::Scene& scene) {
    if (!instanceLife.expired()) return instance;
    if (isDestroying) return nullptr;
    auto& plugin = scene.CreateRoot("AddonInstaller").AddComponent<MinecraftPlugin>();
    instance = &plugin;
    instanceLife = plugin.Lifetime();
    return instance;
}

void MinecraftPlugin::ResetStatics() {
    isDestroying = false;
    instance = nullptr;
    instanceLife.reset();
}

void MinecraftPlugin::OnCreate() {
    persistPath = Require(Platform().paths, "paths").persistentDataPath;
    addonsPath = persistPath + "/addons/";
    const auto& host = Require(Platform().java, "Java host");
    // The activity is a local handle: released on the way out, whether Init succeeded or not.
    platform::java::JavaObject activity =
        platform::java::MakeDesktopActivity(host.applicationIdentifier, host.gameDataDir, host.downloadDir);
    {
        std::lock_guard lock(mailbox->mutex);
        mailbox->dispatcher = &GetScene().Dispatcher();
    }
    *minecraftPlugin = platform::java::ConstructObject(kPluginClass);
    platform::java::CallStaticVoid(kPluginClass, "Init", {&activity});
}

void MinecraftPlugin::OnDestroy() {
    isDestroying = true;
    std::lock_guard lock(mailbox->mutex);
    mailbox->dispatcher = nullptr;
}

void MinecraftPlugin::SetCallbacks(std::function<void()> onSuccess,
                                   std::function<void(const std::string&)> onError) {
    auto proxy = platform::java::JavaInterfaceProxy::Create<McPluginCallback>();
    // Reports pass through the bridge, which knows whether a manual install still waits for one.
    proxy->OnOperationSuccess = [this, life = Lifetime()] {
        if (!life.expired()) Reported(true, {});
    };
    proxy->OnOperationError = [this, life = Lifetime()](const std::string& error) {
        if (!life.expired()) Reported(false, error);
    };
    onOperationSuccess = std::move(onSuccess);
    onOperationError = std::move(onError);
    // Only the Java side keeps the proxy once this returns.
    platform::java::CallStaticVoid(kPluginClass, "SetCallbacks", {&proxy->Object()});
    proxyGiven = true;
}

std::string MinecraftPlugin::ProviderName() const {
    return Require(Platform().paths, "paths").applicationIdentifier + ".provider";
}

void MinecraftPlugin::CallAddModNative(const std::string& modName, const std::string& saveFileName) {
    if (auto* faults = Platform().pluginFaults) {
        if (auto planned = faults->TakeFailure(saveFileName.empty())) {
            engine::Log::Info("The game plugin is scripted to fail on " + Quoted(modName));
            Reported(false, *planned);
            return;
        }
    }
    platform::java::CallStaticVoid(kPluginClass, "ApplyMod",
                                   {addonsPath + modName, saveFileName, ProviderName()});
}

bool MinecraftPlugin::CheckAppInstalled(const std::string& packageName) {
    return platform::java::CallStaticBool(kPluginClass, "IsAppInstalled", {packageName});
}

void MinecraftPlugin::OpenApp(const std::string& packageName) {
    platform::java::CallStaticVoid(kPluginClass, "OpenAppByName", {packageName});
}

bool MinecraftPlugin::CheckMcpeInstalled() {
    return platform::java::CallStaticBool(kPluginClass, "IsMcpeInstalled");
}

void MinecraftPlugin::AddModFromApp(const std::string& modName,
                                    std::function<void(const AutoInstallOutcome&)> onEnded) {
    using Kind = AutoInstallOutcome::Kind;
    if (!MoveToPersistFolderInternal(modName)) {
        onEnded({Kind::StagingFailed, {}, {}, stagingError, outOfSpace});
        return;
    }
    auto& opener = Require(Platform().opener, "file opener");
    // The opener may answer on a thread of its own; the answer is handled on the main thread, and
    // not at all once the bridge is gone.
    opener.OpenFile(addonsPath + modName, [this, box = mailbox, owner = AsOwner(), modName,
                                           onEnded](const platform::OpenOutcome& outcome) {
        std::lock_guard lock(box->mutex);
        if (box->dispatcher == nullptr) return;
        box->dispatcher->Enqueue(
            [this, modName, outcome, onEnded] { OnOpenerEnded(modName, outcome, onEnded); }, owner,
            "MinecraftPlugin.OnOpenerEnded");
    });
}

void MinecraftPlugin::OnOpenerEnded(const std::string& modName, const platform::OpenOutcome& outcome,
                                    std::function<void(const AutoInstallOutcome&)> onEnded) {
    using Kind = AutoInstallOutcome::Kind;
    const std::string staged = addonsPath + modName;
    if (outcome.kind == platform::OpenOutcome::Kind::Opened) return onEnded({Kind::Opened, staged, {}, {}});
    if (outcome.kind == platform::OpenOutcome::Kind::HandedOver)
        return onEnded({Kind::HandedOver, staged, {}, {}});
    // Nothing on this machine took the file: the plugin brings it into the game's folders itself.
    engine::Log::Warning("The file opener did not take " + Quoted(modName) + " (" + outcome.detail +
                         "); importing it into the game's folder");
    try {
        AskPlugin(
            modName, "",
            [this, modName, staged, openerFailure = outcome.detail, onEnded](bool success,
                                                                             const std::string& error) {
                const bool full =
                    !success && NoRoomFor(modName, Require(Platform().java, "Java host").gameDataDir);
                onEnded({success ? Kind::Imported : Kind::ImportFailed, staged, openerFailure, error, full});
            });
    } catch (const std::exception& error) {
        // AskPlugin has answered the install already; this only says how the call itself ended.
        engine::Log::Warning("The import call for " + Quoted(modName) + " ended with: " + error.what());
    }
}

bool MinecraftPlugin::IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string MinecraftPlugin::AssetSource(const std::string& modName) const {
    std::string assets = Require(Platform().paths, "paths").assetsPath;
    // A relative folder would be taken for a host name by the HTTP client.
    if (assets.find("://") == std::string::npos && !assets.starts_with('/'))
        assets = std::filesystem::absolute(assets).lexically_normal().string();
    return assets + "/addons/" + modName;
}

platform::HttpRequestSettings MinecraftPlugin::PackRequest(const platform::HttpClient& http) const {
    auto settings = http.Settings().request;
    settings.bodyLimitBytes = packByteLimit;
    return settings;
}

// Whether the file system of `folder` has less room left than the staged pack takes: a save of it that
// failed there fails again until the user makes room (an import needs more still, as it unpacks).
bool MinecraftPlugin::NoRoomFor(const std::string& modName, const std::string& folder) const {
    std::error_code error;
    const auto size = std::filesystem::file_size(addonsPath + modName, error);
    if (error || folder.empty()) return false;
    const auto free = platform::FileSystem::FreeBytes(folder);
    return free.has_value() && *free < size;
}

// Whoever asked for the staging reports the failure (the one error line); this is a detail of it.
bool MinecraftPlugin::RefuseStaging(std::string why) {
    engine::Log::Warning(why);
    stagingError = std::move(why);
    return false;
}

// The earlier copy is not deleted first: the write replaces it in one step, so a staging that fails
// (an unreadable source, a full or read-only data folder) leaves it whole.
bool MinecraftPlugin::MoveToPersistFolderInternal(const std::string& modName) {
    stagingError.clear();
    outOfSpace = false;
    if (!IsPlainFileName(modName)) return RefuseStaging("Refused pack name: " + Quoted(modName));
    return MoveModToPersistFolder(modName);
}

bool MinecraftPlugin::MoveModToPersistFolder(const std::string& modName) {
    stagingError.clear();
    outOfSpace = false;
    if (!IsPlainFileName(modName)) return RefuseStaging("Refused pack name: " + Quoted(modName));
    const std::string source = AssetSource(modName);
    auto& http = Require(Platform().http, "HTTP client");
    // Released when this returns, whichever way.
    auto request = http.Get(source, PackRequest(http));
    http.WaitUntilDone(*request);
    // Writing what a failed read holds would hand an empty or error body to the game as a pack.
    if (request->Result() != platform::HttpResult::Success)
        return RefuseStaging("Cannot read pack: " + source + " (" + request->Error() + ")");
    try {
        CheckDirectory();
        // The staged copy is made again from the asset folder by every install, so it need not wait
        // for the disk (which would cost more than the copy itself); the rename still keeps it whole.
        platform::FileSystem::WriteAllBytes(addonsPath + modName, request->Body(),
                                            platform::FileSystem::Flush::WhenTheOsDoes);
    } catch (const platform::IoError& error) {
        outOfSpace = error.OutOfSpace();
        return RefuseStaging("Cannot write pack: " + addonsPath + modName + " (" + error.what() + ")");
    }
    return true;
}

void MinecraftPlugin::AddModFromAppManually(const std::string& modName, const std::string& saveFileName) {
    if (!MoveToPersistFolderInternal(modName)) {
        // The saving pop-up waits for a report; this one closes it as the plugin's error would.
        if (onOperationError) onOperationError(stagingError);
        return;
    }
    AskPlugin(modName, saveFileName, [this, modName, saveFileName](bool success, const std::string& error) {
        if (success) {
            if (onOperationSuccess) onOperationSuccess();
            return;
        }
        const auto& java = Require(Platform().java, "Java host");
        // An empty save name has the plugin import the pack into the game's folder instead.
        outOfSpace = NoRoomFor(modName, saveFileName.empty() ? java.gameDataDir : java.downloadDir);
        if (onOperationError) onOperationError(error);
    });
}

void MinecraftPlugin::AskPlugin(const std::string& modName, const std::string& saveFileName,
                                std::function<void(bool, const std::string&)> onReport) {
    // One report is awaited at a time; an earlier call still waiting will not get one now.
    if (waitingCall != 0) Reported(false, "another install began before the plugin reported");
    // The plugin reports only to a proxy of ours; an import may come before the app has set any.
    if (!proxyGiven) SetCallbacks(onOperationSuccess, onOperationError);
    const std::uint64_t call = ++lastCall;
    waitingCall = call;
    waitingReport = std::move(onReport);
    try {
        CallAddModNative(modName, saveFileName);
    } catch (const std::exception& error) {
        // A plugin that failed before it reported will not report now; a failure inside a report the
        // plugin made (the app's own callback) has been reported already. Either way it ends the call.
        if (waitingCall == call) Reported(false, error.what());
        throw;
    }
    if (waitingCall == call)
        StartRoutine(ReportTimeoutJob(call, modName), "MinecraftPlugin.ReportTimeoutJob");
}

void MinecraftPlugin::Reported(bool success, const std::string& error) {
    if (waitingCall == 0) {
        if (timedOutCall != 0) {
            engine::Log::Warning("Dropped a plugin report that came after its install had timed out");
            timedOutCall = 0;
            return;
        }
        // A report nobody waits for (the network path's hand-over) goes to the app's callbacks.
        if (success) {
            if (onOperationSuccess) onOperationSuccess();
        } else if (onOperationError) {
            onOperationError(error);
        }
        return;
    }
    waitingCall = 0;
    auto report = std::exchange(waitingReport, nullptr);
    if (report) report(success, error);
}

engine::Routine MinecraftPlugin::ReportTimeoutJob(std::uint64_t call, std::string modName) {
    co_await engine::WaitSeconds{reportTimeout};
    if (waitingCall != call) co_return;
    // Whoever waits for the report says what failed; this is only a detail of it.
    const std::string why = "The plugin gave no report on " + Quoted(modName) + " in time";
    engine::Log::Warning(why);
    Reported(false, why);
    timedOutCall = call;
}

void MinecraftPlugin::CheckDirectory() {
    if (!platform::FileSystem::DirectoryExists(addonsPath)) platform::FileSystem::CreateDirectory(addonsPath);
}

void MinecraftPlugin::AddModFromNetwork(const std::string& url, const std::string& modName) {
    if (!IsPlainFileName(modName)) {
        engine::Log::Error("Refused download name: " + Quoted(modName));
        OnDownloadCompleted.Invoke(false);
        return;
    }
    CheckDirectory();
    if (platform::FileSystem::FileExists(addonsPath + modName)) {
        CallAddModNative(modName, "");
        return;
    }
    DownloadMod(url, modName, [this, modName](bool status) {
        OnDownloadCompleted.Invoke(status);
        if (!status) return;
        Require(Platform().prefs, "preference store").SetString("lastModName", modName);
        CallAddModNative(modName, "");
    });
}

void MinecraftPlugin::DownloadMod(const std::string& url, const std::string& modName,
                                  std::function<void(bool)> onComplete) {
    if (!IsPlainFileName(modName)) {
        engine::Log::Error("Refused download name: " + Quoted(modName));
        if (onComplete) onComplete(false);
        return;
    }
    StartRoutine(FileDownloader(url, addonsPath + modName, std::move(onComplete)), "FileDownloader");
}

engine::Routine MinecraftPlugin::FileDownloader(std::string url, std::string path,
                                                std::function<void(bool)> onComplete) {
    auto& http = Require(Platform().http, "HTTP client");
    auto request = http.Get(url, PackRequest(http));
    while (!request->IsDone()) {
        OnDownloadProgress.Invoke(request->Progress());
        co_await engine::WaitSeconds{0.1};
    }
    // A body that could not be taken in whole (over the pack limit, undecodable) is a failed download:
    // writing what arrived would replace a good copy with a cut one and hand it to the game as a pack.
    if (request->Result() != platform::HttpResult::Success) {
        engine::Log::Info("Download failed: " + request->Error());
        if (onComplete) onComplete(false);
    } else {
        CheckDirectory();
        platform::FileSystem::WriteAllBytes(path, request->Body());
        if (onComplete) onComplete(true);
    }
}
