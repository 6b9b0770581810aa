// Reading what the game holds: ScanGamePacks over a data folder of 200 installed packs (100 resource,
// 100 behavior, each with a manifest of the usual size), against the bare reads of the same 200
// manifests without listing or parsing; that whole cost is what the scan would take from a frame on
// the main thread. The app runs it on a thread of its own: BM_GameScanMainThreadShare times only the
// frames in which InstalledPacks starts a rescan and takes its answer, against a frame of the same
// scene with nothing to do.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "core/app_core.h"
#include "install/game_pack_scan.h"
#include "install/installed_packs.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/files/app_paths.h"
#include "platform/java/java_host.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPacks = 200;

std::string Uuid(int n, int salt) {
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012x", n, salt, n % 4096, salt % 4096, n * 7919);
    return text;
}

// A manifest like the shipped packs': header, two modules, a dependency and metadata.
std::string Manifest(int n) {
    return R"({
  "format_version": 2,
  "header": {
    "name": "Installed pack )" +
           std::to_string(n) + R"(",
    "description": "A pack the game imported earlier, with a description of the usual length for a pack.",
    "uuid": ")" +
           Uuid(n, 1) + R"(",
    "version": [1, )" +
           std::to_string(n % 7) + R"(, 0],
    "min_engine_version": [1, 20, 50]
  },
  "modules": [
    { "type": "resources", "uuid": ")" +
           Uuid(n, 2) + R"(", "version": [1, 0, 0] },
    { "type": "data", "uuid": ")" +
           Uuid(n, 3) + R"(", "version": [1, 0, 0] }
  ],
  "dependencies": [ { "uuid": ")" +
           Uuid(n, 4) + R"(", "version": [1, 0, 0] } ],
  "metadata": { "authors": ["Someone"], "license": "CC-BY-4.0", "url": "https://example.org/pack" }
})";
}

struct GameFolder {
    bench::TempDir root{"game-scan-bench"};
    std::vector<std::string> manifests;

    GameFolder() {
        for (int n = 0; n < kPacks; ++n) {
            const fs::path dir =
                root.Path() / (n % 2 ? "behavior_packs" : "resource_packs") / ("pack_" + std::to_string(n));
            fs::create_directories(dir);
            manifests.push_back((dir / "manifest.json").string());
            std::ofstream(manifests.back(), std::ios::binary) << Manifest(n);
        }
    }
    static GameFolder& Get() {
        static GameFolder folder;
        return folder;
    }
};

void BM_GameScan200Packs(benchmark::State& state) {
    const std::string dir = GameFolder::Get().root.Path().string();
    for (auto _ : state) {
        auto scan = install::ScanGamePacks(dir);
        if (scan.packsRead != kPacks) throw std::runtime_error("the scan missed packs");
        benchmark::DoNotOptimize(scan);
    }
}
BENCHMARK(BM_GameScan200Packs)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Baseline: open, read and close each of the same manifests, nothing else.
void BM_GameScanBareReads(benchmark::State& state) {
    const auto& manifests = GameFolder::Get().manifests;
    char buffer[4096];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& path : manifests) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw std::runtime_error("cannot open " + path);
            for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                bytes += static_cast<std::size_t>(got);
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_GameScanBareReads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The catalogue's ten packs and an InstalledPacks over the folder of 200, on a real (not deterministic)
// scene, as the app runs it.
struct ScanScene {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    platform::AppPaths paths;
    platform::java::JavaHost java;
    InstalledPacks* packs = nullptr;

    ScanScene() {
        paths.assetsPath = ADDON_ASSETS_DIR;
        java.gameDataDir = GameFolder::Get().root.Path().string();
        scene.Platform().paths = &paths;
        scene.Platform().java = &java;
        auto* core = &scene.CreateRoot("Core", false).AddComponent<AppCore>();
        for (const char* file :
             {"glow_ore_highlights", "handy_recipes", "pastel_wool", "starter_kit", "crisp_tools",
              "trail_rations", "clear_glass", "builder_shortcuts", "bright_sky", "tidy_bricks"})
            core->modDescriptions.push_back({file, std::string(file) + ".mcpack"});
        packs = &scene.CreateRoot("Packs").AddComponent<InstalledPacks>();
        packs->appCore = core;
        scene.Start();
        WaitForAnswers(1);
    }
    void WaitForAnswers(int answers) {
        while (packs->Answers() < answers) {
            scene.RunFrame();
            std::this_thread::yield();
        }
    }
};

void BM_GameScanMainThreadShare(benchmark::State& state) {
    ScanScene world;
    int answers = world.packs->Answers();
    for (auto _ : state) {
        world.packs->Rescan();
        world.scene.RunFrame();  // starts the scan's thread
        state.PauseTiming();
        while (!world.packs->AnswerWaiting()) std::this_thread::yield();
        state.ResumeTiming();
        world.scene.RunFrame();  // joins the finished thread and takes the answer
        ++answers;
        if (world.packs->Answers() != answers) throw std::runtime_error("the answer was not taken");
    }
}
// Each iteration waits for a whole scan, untimed: a fixed count keeps the run short.
BENCHMARK(BM_GameScanMainThreadShare)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

// Baseline: two frames of the same scene with no scan asked for.
void BM_GameScanIdleFrames(benchmark::State& state) {
    ScanScene world;
    for (auto _ : state) {
        world.scene.RunFrame();
        world.scene.RunFrame();
    }
}
BENCHMARK(BM_GameScanIdleFrames)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
