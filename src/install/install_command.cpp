#include "install/install_command.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/app_core.h"
#include "core/component_catalogue.h"
#include "install/game_pack_scan.h"
#include "install/mc_plugin_callback.h"
#include "install/minecraft_plugin.h"
#include "install/pack_manifest.h"
#include "platform/audio/audio.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/log_file.h"
#include "platform/files/file_system.h"
#include "platform/files/system_opener.h"
#include "platform/host/app_instance.h"
#include "platform/http/http_client.h"
#include "platform/java/java_host.h"
#include "platform/java/java_interface_proxy.h"
#include "platform/java/jvm.h"
#include "platform/screen/screen.h"

namespace install {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "addon-installer: ";

// The debug log is echoed only when asked for; the command's own lines say what the user needs.
class LogEcho {
  public:
    explicit LogEcho(bool verbose) : verbose_(verbose) {
        if (!verbose_) engine::Log::SetSink(nullptr);
        engine::Log::SetSinkLevel(engine::Log::TerminalLevel(verbose_));
    }
    ~LogEcho() {
        if (!verbose_)
            engine::Log::SetSink([](const engine::LogLine& line) {
                std::fprintf(stderr, "[%s] %s\n", std::string(engine::LevelName(line.level)).c_str(),
                             line.text.c_str());
            });
    }
    LogEcho(const LogEcho&) = delete;
    LogEcho& operator=(const LogEcho&) = delete;

  private:
    bool verbose_;
};

std::size_t LogMark() {
    return engine::Log::Lines().size();
}

// The first error the log took since `mark` (the cause; later lines tell where it ended up), or empty.
std::string FirstErrorSince(std::size_t mark) {
    auto lines = engine::Log::Lines();
    for (std::size_t i = mark; i < lines.size(); ++i)
        if (lines[i].level == engine::LogLevel::Error) return lines[i].text;
    return {};
}

// The Java VM starts on a thread of its own while the app loads its layout, since both take tens of
// milliseconds and the plugin is needed only after. The app is loaded long before the VM is up, so the
// bridge's set-up (the activity and the plugin's Init) follows the VM's start at once; what that
// thread does next overlaps it: for a manual install, a first callback proxy, which loads the classes
// and starts the cleaner thread of the one the bridge then gives the plugin. An automatic install
// makes no proxy: there is nothing to overlap, and a warm-up would only contend with the set-up (loading
// the plugin's class there gained nothing measurable either). Every way out waits for the VM's start
// to end, so the process never exits with the VM half made.
class VmStartedAlongside {
  public:
    explicit VmStartedAlongside(bool manual) {
        platform::java::Jvm::StartInBackground({}, [manual] {
            if (manual) platform::java::JavaInterfaceProxy::Create<McPluginCallback>();
        });
    }
    ~VmStartedAlongside() {
        try {
            platform::java::Jvm::Get();
        } catch (const std::exception&) {
            // Logged by Get(); the command has reported what it could not do.
        }
    }
    VmStartedAlongside(const VmStartedAlongside&) = delete;
    VmStartedAlongside& operator=(const VmStartedAlongside&) = delete;
};

std::string Absolute(const std::string& path) {
    return path.empty() ? path : fs::absolute(path).lexically_normal().string();
}

// The app as the command runs it: the same layout, services and bridge, no frames and no window.
class CommandApp {
  public:
    explicit CommandApp(const CommandOptions& options) {
        host::AppOptions app;
        app.assetsDir = Absolute(options.assetsDir);
        app.dataDir = Absolute(options.dataDir);
        app.layoutFile = options.layoutFile;
        app.gameDir = options.gameDir;
        app.downloadsDir = options.downloadsDir;
        ResetAppStatics();
        instance_ = std::make_unique<host::AppInstance>(
            app, host::HostParts{clock_, opener_, audio_, screen_, nullptr, true}, &RegisterAppComponents);
    }

    host::AppInstance& App() { return *instance_; }

    // The layout's one AppCore; throws when it has none or several.
    AppCore& Core() {
        AppCore* found = nullptr;
        for (auto* component : instance_->Scene().AllComponents()) {
            auto* core = dynamic_cast<AppCore*>(component);
            if (core == nullptr) continue;
            if (found != nullptr)
                throw std::runtime_error(instance_->Layout().File() + ": more than one AppCore");
            found = core;
        }
        if (found == nullptr)
            throw std::runtime_error(instance_->Layout().File() + ": no object carries an AppCore");
        return *found;
    }

    std::string PackPath(const std::string& fileName) const {
        return instance_->Paths().assetsPath + "/addons/" + fileName;
    }

  private:
    engine::VirtualClock clock_;
    platform::SystemOpener opener_;
    platform::RecordingAudio audio_;
    platform::FixedScreen screen_;
    std::unique_ptr<host::AppInstance> instance_;
};

// Text from a pack or a layout, made safe for one tab-separated line: a tab, a line break or another
// control character cannot start a new field or line, and a backslash cannot pass for an escape.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string VersionText(const std::array<int, 3>& version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

// Where the plugin puts things, as it was told (the app always names both folders).
const platform::java::JavaHost& PluginFolders(CommandApp& app) {
    return *app.App().Scene().Platform().java;
}

int InstallAutomatically(CommandApp& app, MinecraftPlugin& plugin, const AppCore::ModDescription& mod,
                         std::ostream& out, std::ostream& err) {
    using Kind = AutoInstallOutcome::Kind;
    const std::string gameDir = PluginFolders(app).gameDataDir;
    if (!plugin.CheckMcpeInstalled()) {
        err << kProgram << "Minecraft is not installed: its data folder '" << gameDir
            << "' does not exist (--game-dir names another)\n";
        return 1;
    }
    // Shared with the callback, which the opener's thread holds until it answers.
    auto outcome = std::make_shared<std::optional<AutoInstallOutcome>>();
    plugin.AddModFromApp(mod.modFileName, [outcome](const AutoInstallOutcome& o) { *outcome = o; });
    // The opener answers through the dispatcher, within its grace time; the import that may follow
    // reports before it returns. The bound only keeps a broken opener from holding the command.
    auto& dispatcher = app.App().Scene().Dispatcher();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!outcome->has_value()) {
        dispatcher.Drain();
        if (outcome->has_value()) break;
        if (!dispatcher.WaitForWork(deadline)) {
            err << kProgram << "the file opener gave no answer on " << plugin.AddonsPath() + mod.modFileName
                << "\n";
            return 1;
        }
    }
    const AutoInstallOutcome& result = **outcome;
    switch (result.kind) {
        case Kind::Opened:
            out << "Opened " << result.stagedPath << " with the file opener\n";
            return 0;
        case Kind::HandedOver:
            out << "Handed " << result.stagedPath << " to the file opener (it is still running)\n";
            return 0;
        case Kind::Imported:
            out << "The file opener did not take the pack (" << result.openerFailure << ")\n";
            out << "Imported " << mod.modFileName << " into the game folder " << gameDir << "\n";
            return 0;
        case Kind::StagingFailed:
            err << kProgram << result.error << "\n";
            return 1;
        case Kind::ImportFailed:
            err << kProgram << "the file opener did not take the pack (" << result.openerFailure
                << "), and the import into the game folder " << gameDir << " failed: " << result.error
                << "\n";
            return 1;
    }
    return 1;
}

int InstallManually(CommandApp& app, MinecraftPlugin& plugin, const AppCore::ModDescription& mod,
                    std::ostream& out, std::ostream& err) {
    struct Outcome {
        bool reported = false;
        bool saved = false;
        std::string error;
    };
    // An empty save name makes the plugin import the pack into the game instead of saving it.
    const bool importing = mod.modSaveName.empty();
    const std::string gameDir = PluginFolders(app).gameDataDir;
    const std::string downloadDir = PluginFolders(app).downloadDir;
    const bool madeDownloadDir = !importing && !platform::FileSystem::DirectoryExists(downloadDir);
    // Shared with the callbacks: the plugin keeps its proxy after this command is over.
    auto outcome = std::make_shared<Outcome>();
    plugin.SetCallbacks(
        [outcome] {
            outcome->reported = true;
            outcome->saved = true;
        },
        [outcome](const std::string& error) {
            outcome->reported = true;
            outcome->error = error;
        });
    plugin.AddModFromAppManually(mod.modFileName, mod.modSaveName);
    const std::string what = importing ? "imported into " + gameDir : "saved as '" + mod.modSaveName + "'";
    if (!outcome->reported) {
        err << kProgram << "the game plugin did not report whether " << mod.modFileName << " was " << what
            << "\n";
        return 1;
    }
    if (!outcome->saved) {
        if (!plugin.LastStagingError().empty())
            err << kProgram << plugin.LastStagingError() << "\n";
        else if (importing)
            err << kProgram << "cannot import " << mod.modFileName << " into the game folder " << gameDir
                << ": " << outcome->error << "\n";
        else
            err << kProgram << "cannot save '" << mod.modSaveName << "' in " << downloadDir << ": "
                << outcome->error << "\n";
        return 1;
    }
    if (importing) {
        out << "The mod has no save name: imported " << mod.modFileName << " into the game folder " << gameDir
            << "\n";
        return 0;
    }
    if (madeDownloadDir) out << "Made the download folder " << downloadDir << "\n";
    out << "Saved " << mod.modFileName << " as " << (fs::path(downloadDir) / mod.modSaveName).string()
        << "\n";
    return 0;
}

}  // namespace

int RunModsCommand(const CommandOptions& options) {
    return RunModsCommand(options, std::cout, std::cerr);
}

int RunModsCommand(const CommandOptions& options, std::ostream& out, std::ostream& err) {
    LogEcho echo(options.verbose);
    std::optional<engine::ScopedLogFile> logFile;
    if (!options.logFolder.empty()) logFile.emplace(options.logFolder);
    try {
        CommandApp app(options);
        const auto& mods = app.Core().modDescriptions;
        const std::string gameDir =
            options.gameDir.empty() ? DefaultGameDataDir() : Absolute(options.gameDir);
        const auto game = ScanGamePacks(gameDir);
        LogScan(game);
        // The last column is "-" for every pack then; this says why, once.
        if (!game.readable)
            err << kProgram << "the game's data folder is missing or cannot be read: " << Escaped(gameDir)
                << "; no pack is known to be in the game\n";
        int result = 0;
        for (std::size_t id = 0; id < mods.size(); ++id) {
            const auto& mod = mods[id];
            const std::string path = app.PackPath(mod.modFileName);
            try {
                // The same rule as staging: a pack is a file of the asset folder's addons folder, no other.
                if (!MinecraftPlugin::IsPlainFileName(mod.modFileName))
                    throw PackError("refused pack name: '" + mod.modFileName + "'");
                if (!platform::FileSystem::FileExists(path)) throw PackError("pack file not found: " + path);
                const auto size = fs::file_size(path);
                const auto manifest = ReadPackManifest(path);
                out << id << '\t' << Escaped(mod.modFileName) << '\t' << Escaped(mod.modSaveName) << '\t'
                    << size << '\t' << Escaped(manifest.name) << '\t' << VersionText(manifest.version) << '\t'
                    << StatusName(StatusIn(game, {manifest.uuid, manifest.version})) << '\n';
            } catch (const std::exception& e) {
                err << kProgram << "mod " << id << ": " << Escaped(e.what()) << "\n";
                result = 1;
            }
        }
        return result;
    } catch (const std::exception& e) {
        err << kProgram << e.what() << "\n";
        return 1;
    }
}

int RunInstallCommand(const CommandOptions& options, int id, bool manual) {
    return RunInstallCommand(options, id, manual, std::cout, std::cerr);
}

int RunInstallCommand(const CommandOptions& options, int id, bool manual, std::ostream& out,
                      std::ostream& err) {
    LogEcho echo(options.verbose);
    std::optional<engine::ScopedLogFile> logFile;
    if (!options.logFolder.empty()) logFile.emplace(options.logFolder);
    VmStartedAlongside vm(manual);
    try {
        CommandApp app(options);
        const auto& mods = app.Core().modDescriptions;
        if (id < 0 || static_cast<std::size_t>(id) >= mods.size()) {
            err << kProgram << "no mod has the id " << id;
            if (mods.empty())
                err << " (the catalogue is empty)\n";
            else
                err << " (ids run from 0 to " << mods.size() - 1 << "; `addon-installer mods` lists them)\n";
            return 1;
        }
        const auto mod = app.Core().GetModDescription(id);
        // Staging reads the pack through the HTTP client; its library is loaded while the VM starts.
        app.App().Scene().Platform().http->Prepare();
        app.App().Start();
        const std::size_t mark = LogMark();
        MinecraftPlugin* plugin = MinecraftPlugin::Instance(app.App().Scene());
        if (auto error = FirstErrorSince(mark); !error.empty() || plugin == nullptr) {
            err << kProgram << "the game plugin could not start: " << (error.empty() ? "no bridge" : error)
                << "\n";
            return 1;
        }
        return manual ? InstallManually(app, *plugin, mod, out, err)
                      : InstallAutomatically(app, *plugin, mod, out, err);
    } catch (const std::exception& e) {
        err << kProgram << e.what() << "\n";
        return 1;
    }
}

}  // namespace install
