// MinecraftPlugin: the app's only way to reach Minecraft. It comes into being on first use, on a scene
// object of its own ("AddonInstaller"), holds the companion Java plugin and calls its static methods;
// it also stages pack files from the asset folder into the data folder and downloads them. Every Java
// call is synchronous on the main thread; a Java failure ends the calling operation (and is logged).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui_event.h"
#include "platform/files/read_limits.h"
#include "platform/http/http_client.h"

namespace engine {
class MainThreadDispatcher;
class Scene;
}  // namespace engine
namespace platform {
struct OpenOutcome;
}
namespace platform::java {
class JavaObject;
}

// How an automatic install ended. Only the first three put the pack where the game takes it.
struct AutoInstallOutcome {
    enum class Kind {
        Opened,         // the file opener took the staged copy and ended well
        HandedOver,     // the file opener still ran after its grace time: it has the copy
        Imported,       // the opener failed, and the plugin imported the copy into the game's folders
        StagingFailed,  // the pack could not be staged; nothing was opened or imported
        ImportFailed,   // the opener failed, and so did the import; the game's folders are as they were
    };
    Kind kind = Kind::StagingFailed;
    std::string stagedPath;     // the staged copy (when staging got that far)
    std::string openerFailure;  // Imported, ImportFailed: why the opener did not take the copy
    std::string error;          // StagingFailed, ImportFailed: the cause, in one line
    bool outOfSpace = false;    // StagingFailed, ImportFailed: the folder written to had no room left

    bool Succeeded() const {
        return kind == Kind::Opened || kind == Kind::HandedOver || kind == Kind::Imported;
    }
};

class MinecraftPlugin : public engine::Component {
  public:
    engine::UiEvent<float> OnDownloadProgress;
    engine::UiEvent<bool> OnDownloadCompleted;

    MinecraftPlugin();
    ~MinecraftPlugin() override;

    // The one bridge of the scene, created on first use on a new root object "AddonInstaller". Once
    // that object has been destroyed no new one is made, and this returns null.
    static MinecraftPlugin* Instance(engine::Scene& scene);

    // Hands the plugin a new callback proxy; also keeps onError for the failures that end a manual
    // install before the plugin is asked.
    void SetCallbacks(std::function<void()> onSuccess, std::function<void(const std::string&)> onError);
    // With a scripted plugin failure planned (headless), that failure is reported as the plugin's
    // own and the plugin is not called.
    void CallAddModNative(const std::string& modName, const std::string& saveFileName);
    bool CheckAppInstalled(const std::string& packageName);
    void OpenApp(const std::string& packageName);
    bool CheckMcpeInstalled();
    // Automatic install: stages the pack, hands the copy to the file opener and, when the opener
    // fails (none on this machine takes the file), imports it into the game's folders through
    // "ApplyMod" with an empty save name. onEnded runs once, on the main thread: inside this call
    // when staging fails, else from the dispatcher once the opener has answered.
    void AddModFromApp(const std::string& modName, std::function<void(const AutoInstallOutcome&)> onEnded);

    // Both return false, having logged the source path and written nothing, when the pack cannot
    // be read from the asset folder or `modName` is not a plain file name.
    bool MoveToPersistFolderInternal(const std::string& modName);
    bool MoveModToPersistFolder(const std::string& modName);
    // A pack that cannot be staged is reported to the error callback of SetCallbacks, with a message;
    // the plugin is then not asked. A plugin that throws, or gives no report within reportTimeout
    // seconds, is reported there too, so that whoever waits for the report (the saving pop-up) never
    // waits for ever; a report that comes after the time-out is dropped. The same holds for the
    // import of the automatic install, whose report goes to that install instead.
    void AddModFromAppManually(const std::string& modName, const std::string& saveFileName);
    // A `modName` that is not a plain file name is refused (logged, OnDownloadCompleted(false)).
    void AddModFromNetwork(const std::string& url, const std::string& modName);
    void CheckDirectory();
    // A `modName` that is not a plain file name is refused (logged, onComplete(false)), nothing written.
    void DownloadMod(const std::string& url, const std::string& modName,
                     std::function<void(bool)> onComplete);
    engine::Routine FileDownloader(std::string url, std::string path, std::function<void(bool)> onComplete);

    // Seconds a manual install or an import waits for the plugin's report before it counts as failed.
    double reportTimeout = 30;
    // The largest pack that staging or a download takes in; a larger one fails as unreadable.
    std::uint64_t packByteLimit = platform::ReadLimits{}.packBytes;

    const std::string& AddonsPath() const { return addonsPath; }
    // Why the last staging failed, in one line; empty after a staging that succeeded.
    const std::string& LastStagingError() const { return stagingError; }
    // Whether the last manual install failed for want of room (a full disk, a quota): in the data
    // folder while staging, or where the plugin saves or imports the pack.
    bool LastInstallOutOfSpace() const { return outOfSpace; }

    void OnCreate() override;
    void OnDestroy() override;

    static void ResetStatics();

    // Not empty, not "." or "..", and no '/', '\\' or NUL: a name that stays inside its folder.
    static bool IsPlainFileName(const std::string& name);

  private:
    std::string ProviderName() const;
    std::string AssetSource(const std::string& modName) const;
    bool RefuseStaging(std::string why);
    bool NoRoomFor(const std::string& modName, const std::string& folder) const;
    platform::HttpRequestSettings PackRequest(const platform::HttpClient& http) const;
    // Calls "ApplyMod" and waits for its one report, which goes to onReport (a failure of the call
    // before it reported, or no report in time, is reported there too).
    void AskPlugin(const std::string& modName, const std::string& saveFileName,
                   std::function<void(bool success, const std::string& error)> onReport);
    void Reported(bool success, const std::string& error);
    engine::Routine ReportTimeoutJob(std::uint64_t call, std::string modName);
    void OnOpenerEnded(const std::string& modName, const platform::OpenOutcome& outcome,
                       std::function<void(const AutoInstallOutcome&)> onEnded);

    // Where answers from other threads (the file opener's) are posted; closed when the bridge goes.
    struct Mailbox {
        std::mutex mutex;
        engine::MainThreadDispatcher* dispatcher = nullptr;
    };

    std::unique_ptr<platform::java::JavaObject> minecraftPlugin;
    std::string persistPath;
    std::string addonsPath;
    std::function<void()> onOperationSuccess;
    std::function<void(const std::string&)> onOperationError;
    std::string stagingError;
    bool outOfSpace = false;
    bool proxyGiven = false;  // the plugin holds a callback proxy of this bridge
    std::uint64_t lastCall = 0;
    std::uint64_t waitingCall = 0;   // the "ApplyMod" whose report is awaited; 0: none
    std::uint64_t timedOutCall = 0;  // the last one given up on, whose late report is dropped
    std::function<void(bool, const std::string&)> waitingReport;
    std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();

    static inline bool isDestroying = false;
    static inline MinecraftPlugin* instance = nullptr;
    static inline std::weak_ptr<const void> instanceLife;
};
