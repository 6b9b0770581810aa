// Cost of one headless frame of the shipped layout on three pages (the main menu, the mod list, and the
// install result page with a native ad in its panel) against a frame of the same host on an empty
// layout, and against a bare engine scene. Each page is reached the way a user would get there, by
// scenario steps run before timing starts. The rate counter is virtual seconds run per wall second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "core/component_catalogue.h"
#include "page_steps.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/scenario_parser.h"
#include "platform/headless/scenario_runner.h"

namespace {

namespace fs = std::filesystem;

class App {
public:
    explicit App(const std::string& layout) {
        fs::create_directories(game_);
        headless::HeadlessOptions options;
        options.app.assetsDir = ADDON_ASSETS_DIR;
        options.app.dataDir = (root_.Path() / "data").string();
        options.app.layoutFile = layout;
        options.app.gameDir = game_.string();
        options.app.downloadsDir = (root_.Path() / "downloads").string();
        options.freshData = true;
        options.resetStatics = &ResetAppStatics;
        engine::Log::SetSinkLevel(engine::LogLevel::Error);
        host_ = std::make_unique<headless::HeadlessHost>(options, &RegisterAppComponents);
    }

    // Empty when every step held, else the runner's message.
    std::string Run(const char* steps) {
        std::ostringstream out, err;
        headless::ScenarioRunner runner(*host_, out, err);
        const auto scenario = headless::ScenarioParser::Parse(steps, "frame_bench");
        return runner.Run(scenario) == 0 ? std::string() : err.str();
    }

    headless::HeadlessHost& Host() { return *host_; }

private:
    bench::TempDir root_{"frame-bench"};
    fs::path game_ = root_.Path() / "game";
    std::unique_ptr<headless::HeadlessHost> host_;
};

void TimeFrames(benchmark::State& state, headless::HeadlessHost& host) {
    const double before = host.Clock().Time();
    for (auto _ : state) host.RunFrame();
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(host.Clock().Time() - before, benchmark::Counter::kIsRate);
}

void PageFrame(benchmark::State& state, std::initializer_list<const char*> steps) {
    App app("");
    for (const char* step : steps) {
        if (auto failure = app.Run(step); !failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    TimeFrames(state, app.Host());
}

void BM_FrameMainMenu(benchmark::State& state) {
    PageFrame(state, {bench::kToMainMenu});
}
void BM_FrameModList(benchmark::State& state) {
    PageFrame(state, {bench::kToMainMenu, bench::kToModList});
}
void BM_FrameResultWithNativeAd(benchmark::State& state) {
    PageFrame(state, {bench::kToMainMenu, bench::kToModList, bench::kToResultWithNativeAd});
}

// The same host, services and frame loop with nothing in the scene.
void BM_FrameEmptyLayout(benchmark::State& state) {
    bench::TempDir folder("frame-bench-layout");
    const fs::path layout = folder.Path() / "empty.json";
    std::ofstream(layout) << R"({"objects": []})";
    App app(layout.string());
    TimeFrames(state, app.Host());
}

// The engine's frame loop alone.
void BM_FrameBareScene(benchmark::State& state) {
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    scene.Start();
    const double before = clock.Time();
    for (auto _ : state) scene.RunFrame();
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(clock.Time() - before, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FrameBareScene)->UseRealTime();
BENCHMARK(BM_FrameEmptyLayout)->UseRealTime();
BENCHMARK(BM_FrameMainMenu)->UseRealTime();
BENCHMARK(BM_FrameModList)->UseRealTime();
BENCHMARK(BM_FrameResultWithNativeAd)->UseRealTime();

}  // namespace
