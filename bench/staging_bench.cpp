// Staging a 64 MiB pack: MinecraftPlugin::MoveModToPersistFolder (read through the HTTP client's
// file:// path, held whole in memory, written beside the target and renamed over it) against `cp` of
// the same file. The bridge's run also reports how far its process's resident memory rose above where
// it started.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "install/minecraft_plugin.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/files/app_paths.h"
#include "platform/files/recording_opener.h"
#include "platform/http/http_client.h"
#include "platform/java/java_host.h"
#include "platform/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPackBytes = 64u << 20;
constexpr const char* kPackName = "large.mcpack";

// One asset folder with the large pack for the whole run; writing it takes longer than a copy.
struct PackFolder {
    bench::TempDir root{"staging-bench"};
    fs::path assets = root.Path() / "assets";
    fs::path pack = assets / "addons" / kPackName;
    fs::path data = root.Path() / "data";

    PackFolder() {
        fs::create_directories(pack.parent_path());
        fs::create_directories(data);
        bench::WriteIncompressibleFile(pack, kPackBytes, 64);
    }
    static PackFolder& Get() {
        static PackFolder folder;
        return folder;
    }
};

// A started scene with what the bridge reaches, and the bridge on it (its creation starts the JVM).
struct BridgeScene {
    engine::VirtualClock clock;
    platform::PrefStore prefs{(PackFolder::Get().data / "prefs.json").string()};
    platform::HttpClient http;
    platform::AppPaths paths;
    platform::RecordingOpener opener;
    platform::java::JavaHost java;
    engine::Scene scene{clock};
    MinecraftPlugin* plugin = nullptr;

    BridgeScene() {
        paths.persistentDataPath = PackFolder::Get().data.string();
        paths.assetsPath = PackFolder::Get().assets.string();
        paths.applicationIdentifier = "org.example.bench";
        java.applicationIdentifier = paths.applicationIdentifier;
        java.gameDataDir = (PackFolder::Get().root.Path() / "game").string();
        java.downloadDir = (PackFolder::Get().root.Path() / "downloads").string();
        auto& services = scene.Platform();
        services.prefs = &prefs;
        services.http = &http;
        services.paths = &paths;
        services.opener = &opener;
        services.java = &java;
        scene.Start();
        MinecraftPlugin::ResetStatics();
        plugin = MinecraftPlugin::Instance(scene);
    }
};

void BM_StageMoveModToPersistFolder(benchmark::State& state) {
    auto& folder = PackFolder::Get();
    BridgeScene bridge;
    const fs::path staged = folder.data / "addons" / kPackName;
    // Warm the page cache and the addons folder the same way the copies below get them.
    if (!bridge.plugin->MoveModToPersistFolder(kPackName)) {
        state.SkipWithError(bridge.plugin->LastStagingError().c_str());
        return;
    }
    const std::size_t before = bench::StatusKiB("VmRSS");
    const bool peakReset = bench::ResetPeakResident();
    for (auto _ : state) {
        if (!bridge.plugin->MoveModToPersistFolder(kPackName)) {
            state.SkipWithError(bridge.plugin->LastStagingError().c_str());
            return;
        }
    }
    if (fs::file_size(staged) != kPackBytes) state.SkipWithError("the staged copy has the wrong size");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
    state.counters["pack_MiB"] = static_cast<double>(kPackBytes) / bench::kMiB;
    if (peakReset) {
        const std::size_t peak = bench::StatusKiB("VmHWM");
        state.counters["peak_rise_MiB"] = static_cast<double>(peak - std::min(peak, before)) / 1024.0;
        state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    }
}
BENCHMARK(BM_StageMoveModToPersistFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StageCp(benchmark::State& state) {
    auto& folder = PackFolder::Get();
    const fs::path target = folder.data / "addons" / (std::string("cp-") + kPackName);
    fs::create_directories(target.parent_path());
    for (auto _ : state) {
        if (bench::RunProgram({"cp", folder.pack.string(), target.string()}) != 0) {
            state.SkipWithError("cp failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackBytes));
    fs::remove(target);
}

BENCHMARK(BM_StageCp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
