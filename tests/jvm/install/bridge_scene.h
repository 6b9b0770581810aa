// BridgeScene: a started scene with every service the game plugin bridge reaches, on fresh folders
// (data, game, downloads) and the built asset folder, with the real HTTP client polled each frame and
// the real companion plugin behind the bridge. Reports of the plugin land in a shared recorder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "install/minecraft_plugin.h"
#include "jvm/jvm_test_support.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/files/app_paths.h"
#include "platform/files/recording_opener.h"
#include "platform/http/http_client.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_host.h"
#include "platform/java/plugin_fault_plan.h"
#include "platform/prefs/pref_store.h"

namespace bridgetest {

namespace fs = std::filesystem;

inline constexpr const char* kAppId = "org.example.addons";
inline const std::string kProvider = std::string(kAppId) + ".provider";
// A pack of the built asset folder.
inline constexpr const char* kPack = "glow_ore_highlights.mcpack";

inline fs::path AssetPack(const std::string& name) {
    return fs::path(ADDON_ASSETS_DIR) / "addons" / name;
}

// What the plugin reported through the bridge, in order. Shared with the callbacks, which the
// plugin may keep after a test is over.
struct Reports {
    struct Report {
        bool success;
        std::string error;
        std::thread::id thread;
    };
    std::vector<Report> all;
    std::function<void()> onSuccess;  // runs inside the success callback, when set

    static void Connect(MinecraftPlugin& plugin, const std::shared_ptr<Reports>& reports) {
        plugin.SetCallbacks(
            [reports] {
                reports->all.push_back({true, {}, std::this_thread::get_id()});
                if (reports->onSuccess) reports->onSuccess();
            },
            [reports](const std::string& error) {
                reports->all.push_back({false, error, std::this_thread::get_id()});
            });
    }
};

// First member of the scene: the bridge's class-level state is fresh before and after each test.
struct FreshBridgeStatics {
    FreshBridgeStatics() { MinecraftPlugin::ResetStatics(); }
    ~FreshBridgeStatics() {
        MinecraftPlugin::ResetStatics();
        platform::java::CallStaticVoid("com.mcpe.mcplugin.PluginMinecraft", "SetCallbacks",
                                       {static_cast<const platform::java::JavaObject*>(nullptr)});
    }
};

class BridgeScene {
  public:
    BridgeScene() {
        engine::Log::Clear();
        fs::create_directories(game);
        fs::create_directories(downloads);
        paths.persistentDataPath = data.string();
        paths.assetsPath = ADDON_ASSETS_DIR;
        paths.applicationIdentifier = kAppId;
        java.applicationIdentifier = kAppId;
        java.gameDataDir = game.string();
        java.downloadDir = downloads.string();
        auto& services = scene.Platform();
        services.prefs = &prefs;
        services.http = &http;
        services.paths = &paths;
        services.opener = &opener;
        services.java = &java;
        services.pluginFaults = &faults;
        scene.AddFrameService([this] { http.Poll(); });
        scene.Start();
    }

    MinecraftPlugin& Plugin() {
        auto* plugin = MinecraftPlugin::Instance(scene);
        if (plugin == nullptr) throw std::logic_error("the bridge's object was destroyed");
        return *plugin;
    }

    fs::path Staged(const std::string& name) const { return data / "addons" / name; }

    // An automatic install, with the frames that bring the opener's answer to the main thread; empty
    // when no answer came within a few frames.
    std::optional<AutoInstallOutcome> AutoInstall(const std::string& modName) {
        auto outcome = std::make_shared<std::optional<AutoInstallOutcome>>();
        Plugin().AddModFromApp(modName, [outcome](const AutoInstallOutcome& o) {
            EXPECT_FALSE(outcome->has_value()) << "an install ends once";
            *outcome = o;
        });
        for (int frame = 0; frame < 3 && !outcome->has_value(); ++frame) scene.RunFrame();
        return *outcome;
    }

    // Runs frames until `done` holds; the HTTP server on the other side runs in real time, so the
    // frames are spaced a little and bounded by a real-time limit.
    bool RunFramesUntil(const std::function<bool()>& done,
                        std::chrono::seconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            scene.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    FreshBridgeStatics statics;
    jvmtest::TempDir root;
    fs::path data = root.Path() / "data";
    fs::path game = root.Path() / "game";
    fs::path downloads = root.Path() / "downloads";
    engine::VirtualClock clock;
    platform::PrefStore prefs{(root.Path() / "data" / "prefs.json").string()};
    platform::HttpClient http;
    platform::AppPaths paths;
    platform::RecordingOpener opener;
    platform::java::JavaHost java;
    platform::java::PluginFaultPlan faults;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    // Last, so that it goes first: its components hold pointers to everything above.
    engine::Scene scene{clock};
};

}  // namespace bridgetest
