// What a larger catalogue costs: the shipped layout grown to 1000 mods (bench/catalogue_fixture.h)
// against the same layout with its 10, each measured on the headless host: the app's load (string
// table, preferences, layout, injection, and the creation and enable hooks), its first frame, and
// its teardown (every object destroyed with its hooks). One iteration is one whole app.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench_support.h"
#include "catalogue_fixture.h"
#include "core/component_catalogue.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_host.h"

namespace {

namespace fs = std::filesystem;

enum class Phase { Load, FirstFrame, Teardown };

headless::HeadlessOptions Options(const bench::TempDir& root, const fs::path& layout) {
    headless::HeadlessOptions options;
    options.app.assetsDir = ADDON_ASSETS_DIR;
    options.app.dataDir = (root.Path() / "data").string();
    options.app.layoutFile = layout.string();
    options.app.gameDir = (root.Path() / "game").string();
    options.app.downloadsDir = (root.Path() / "downloads").string();
    options.resetStatics = &ResetAppStatics;
    return options;
}

void TimeApp(benchmark::State& state, Phase phase) {
    const int mods = static_cast<int>(state.range(0));
    bench::TempDir root("catalogue-bench");
    fs::create_directories(root.Path() / "game");
    const fs::path layout = root.Path() / "catalogue.json";
    bench::WriteCatalogueLayout(ADDON_ASSETS_DIR, mods, layout);
    const auto options = Options(root, layout);
    engine::Log::SetSinkLevel(engine::LogLevel::Error);
    // The first start makes the data folder; the timed ones start on it, as a user's later starts do.
    { headless::HeadlessHost first(options, &RegisterAppComponents); }

    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        auto host = std::make_unique<headless::HeadlessHost>(options, &RegisterAppComponents);
        auto loaded = Clock::now();
        host->RunFrame();
        auto framed = Clock::now();
        host.reset();
        auto ended = Clock::now();
        const auto elapsed = phase == Phase::Load         ? loaded - start
                             : phase == Phase::FirstFrame ? framed - loaded
                                                          : ended - framed;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    state.counters["mods"] = mods;
}

void BM_CatalogueLoad(benchmark::State& state) {
    TimeApp(state, Phase::Load);
}
void BM_CatalogueFirstFrame(benchmark::State& state) {
    TimeApp(state, Phase::FirstFrame);
}
void BM_CatalogueTeardown(benchmark::State& state) {
    TimeApp(state, Phase::Teardown);
}

BENCHMARK(BM_CatalogueLoad)
    ->Arg(10)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueFirstFrame)
    ->Arg(10)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueTeardown)
    ->Arg(10)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
