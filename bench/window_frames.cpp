// Cost of one frame of the desktop window (SDL2 renderer, under Xvfb in bench/run.sh) as the window
// host runs it in scenario mode: the app's frame, then the frame presenter's draw (or its finding
// that nothing changed), the window's events, and the present of a drawn frame. Idle frames of the
// shipped layout's pages against an idle frame of an empty layout; the mod list, and the first frame
// after the app's load, with 1000 mods against 10 (bench/catalogue_fixture.h); and frames that must
// draw (something changed every frame) of the mod list at both sizes. Every page is reached by
// scenario steps run before timing starts.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "catalogue_fixture.h"
#include "core/component_catalogue.h"
#include "page_steps.h"
#include "platform/desktop/font_files.h"
#include "platform/desktop/frame_presenter.h"
#include "platform/desktop/sdl_renderer.h"
#include "platform/desktop/sdl_video.h"
#include "platform/desktop/sdl_window.h"
#include "platform/desktop/ttf_text_metrics.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/visual_revision.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/scenario_parser.h"
#include "platform/headless/scenario_runner.h"
#include "platform/localization/localization_system.h"

namespace {

namespace fs = std::filesystem;

// One window for the whole program, as the host has one for its run.
struct Window {
    desktop::SdlVideo video;
    desktop::SdlWindow window{"Add-on Installer", {540, 960}, false};
    desktop::TtfTextMetrics metrics{desktop::FontFiles::Find()};
    desktop::SdlRenderer renderer{window.Renderer(), metrics, ADDON_ASSETS_DIR};
    desktop::FramePresenter presenter{renderer};
    bool exposed = true;
    // Off while a page is reached: the steps run at the headless host's speed, and the first timed
    // frame draws the page.
    bool drawing = true;

    Window() { window.Show(); }

    static Window& Get() {
        static Window instance;
        return instance;
    }
};

class App {
public:
    explicit App(const std::string& layout) {
        Window& w = Window::Get();
        fs::create_directories(root_.Path() / "game");
        headless::HeadlessOptions options;
        options.app.assetsDir = ADDON_ASSETS_DIR;
        options.app.dataDir = (root_.Path() / "data").string();
        options.app.layoutFile = layout;
        options.app.gameDir = (root_.Path() / "game").string();
        options.app.downloadsDir = (root_.Path() / "downloads").string();
        options.freshData = true;
        options.resetStatics = &ResetAppStatics;
        options.textMetrics = &w.metrics;
        options.onAppCreated = [&w](host::AppInstance& app) {
            w.presenter.Bind(app, "en");
            w.renderer.Textures().SetAssetsDir(app.Options().assetsDir);
            // The window host's draw hook in scenario mode.
            app.Scene().SetDrawHook([&w, &app] {
                if (!w.drawing) return;
                const bool drawn = w.presenter.Draw(app, w.exposed);
                w.exposed = false;
                SDL_Event event;
                while (SDL_PollEvent(&event)) {
                }
                if (drawn) w.renderer.Present();
            });
        };
        options.onAppEnding = [&w](host::AppInstance&) { w.presenter.Unbind(); };
        engine::Log::SetSinkLevel(engine::LogLevel::Error);
        host_ = std::make_unique<headless::HeadlessHost>(options, &RegisterAppComponents);
    }

    std::string Run(const char* steps) {
        std::ostringstream out, err;
        headless::ScenarioRunner runner(*host_, out, err);
        const auto scenario = headless::ScenarioParser::Parse(steps, "window_frames");
        return runner.Run(scenario) == 0 ? std::string() : err.str();
    }

    headless::HeadlessHost& Host() { return *host_; }

private:
    bench::TempDir root_{"window-frames"};
    std::unique_ptr<headless::HeadlessHost> host_;
};

// `redraw`: something changes before every frame, so that every frame is drawn.
void TimeFrames(benchmark::State& state, App& app, bool redraw) {
    auto& presenter = Window::Get().presenter;
    app.Host().RunFrame();
    const auto drawnBefore = presenter.DrawnFrames();
    for (auto _ : state) {
        if (redraw) engine::MarkVisualsChanged();
        app.Host().RunFrame();
    }
    state.counters["drawn_per_frame"] =
        static_cast<double>(presenter.DrawnFrames() - drawnBefore) / static_cast<double>(state.iterations());
}

bool Reach(benchmark::State& state, App& app, std::initializer_list<const char*> steps) {
    Window& w = Window::Get();
    w.drawing = false;
    for (const char* step : steps) {
        if (auto failure = app.Run(step); !failure.empty()) {
            state.SkipWithError(failure.c_str());
            w.drawing = true;
            return false;
        }
    }
    w.drawing = true;
    w.exposed = true;
    return true;
}

const fs::path& Catalogue(int mods) {
    static bench::TempDir folder("window-frames-catalogue");
    static std::map<int, fs::path> files;
    auto& file = files[mods];
    if (file.empty()) {
        file = folder.Path() / ("catalogue" + std::to_string(mods) + ".json");
        bench::WriteCatalogueLayout(ADDON_ASSETS_DIR, mods, file);
    }
    return file;
}

void BM_WindowFrameEmptyLayout(benchmark::State& state) {
    bench::TempDir folder("window-frames-layout");
    const fs::path layout = folder.Path() / "empty.json";
    std::ofstream(layout) << R"({"objects": []})";
    App app(layout.string());
    TimeFrames(state, app, false);
}

void BM_WindowFrameMainMenu(benchmark::State& state) {
    App app("");
    if (Reach(state, app, {bench::kToMainMenu})) TimeFrames(state, app, false);
}

void BM_WindowFrameModList(benchmark::State& state) {
    App app("");
    if (Reach(state, app, {bench::kToMainMenu, bench::kToModList})) TimeFrames(state, app, false);
}

void BM_WindowFrameResultWithNativeAd(benchmark::State& state) {
    App app("");
    if (Reach(state, app, {bench::kToMainMenu, bench::kToModList, bench::kToResultWithNativeAd}))
        TimeFrames(state, app, false);
}

// The mod list of a catalogue of state.range(0) mods; range(1) is 1 for frames that must draw.
void BM_WindowModList(benchmark::State& state) {
    App app(Catalogue(static_cast<int>(state.range(0))).string());
    if (Reach(state, app, {bench::kToMainMenu, bench::kToModList}))
        TimeFrames(state, app, state.range(1) == 1);
}

// A frame that takes one input on the mod list of a catalogue of state.range(0) mods, drawn: with
// range(1) 0 an arrow key that moves the focus (down, then up again), with 1 a click on the page's
// title, which nothing takes (the press, the tap and the release that the window makes of a mouse
// click, here in one frame). What a key or a click costs there, as the list grows.
void BM_WindowModListInput(benchmark::State& state) {
    App app(Catalogue(static_cast<int>(state.range(0))).string());
    if (!Reach(state, app, {bench::kToMainMenu, bench::kToModList})) return;
    auto& scene = app.Host().App().Scene();
    const bool tap = state.range(1) == 1;
    std::string why;
    const engine::GameObject* title = scene.Find("ModSelectionScreen/SafeArea/Header/Title", &why);
    if (!title || !title->Rect()) {
        state.SkipWithError(("the mod list has no title to tap: " + why).c_str());
        return;
    }
    const engine::Vec2 point = title->Rect()->WorldCenter();
    scene.GetInput().QueueKey(engine::NavKey::Down);  // the first key only shows the focus
    app.Host().RunFrame();
    bool down = true;
    auto& presenter = Window::Get().presenter;
    const auto drawnBefore = presenter.DrawnFrames();
    for (auto _ : state) {
        if (tap) {
            scene.GetInput().QueuePointer({engine::PointerPhase::Down, point, {}});
            scene.GetInput().QueuePointer({engine::PointerPhase::Tap, point, {}});
            scene.GetInput().QueuePointer({engine::PointerPhase::Up, point, {}});
        } else {
            scene.GetInput().QueueKey(down ? engine::NavKey::Down : engine::NavKey::Up);
            down = !down;
        }
        app.Host().RunFrame();
    }
    state.counters["drawn_per_frame"] =
        static_cast<double>(presenter.DrawnFrames() - drawnBefore) / static_cast<double>(state.iterations());
}

// The first frame after the app's load (all of it drawn), timed alone; the window, its renderer
// and what its texture cache holds stay from one app to the next, as they do across a restart.
// `uncached`: the cache holds nothing of the page, so each of its textures is made again and its
// sprites are read from their files: what a page shown again costs once the cache has let go of it
// (after 90 drawn frames without it, or on a still screen that did not show it).
void TimeFirstFrames(benchmark::State& state, bool uncached) {
    const fs::path& layout = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<App>(layout.string());
        Window::Get().exposed = true;
        if (uncached) {
            // Two frames on, the last one drew nothing.
            auto& textures = Window::Get().renderer.Textures();
            textures.EndFrame();
            textures.EndFrame();
            textures.FreeUnshown();
        }
        state.ResumeTiming();
        app->Host().RunFrame();
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}

void BM_WindowFirstFrame(benchmark::State& state) {
    TimeFirstFrames(state, false);
}

void BM_WindowFirstFrameUncached(benchmark::State& state) {
    TimeFirstFrames(state, true);
}

BENCHMARK(BM_WindowFrameEmptyLayout)->UseRealTime();
BENCHMARK(BM_WindowFrameMainMenu)->UseRealTime();
BENCHMARK(BM_WindowFrameModList)->UseRealTime();
BENCHMARK(BM_WindowFrameResultWithNativeAd)->UseRealTime();
BENCHMARK(BM_WindowModList)->Args({10, 0})->Args({1000, 0})->Args({10, 1})->Args({1000, 1})->UseRealTime();
BENCHMARK(BM_WindowModListInput)
    ->Args({10, 0})
    ->Args({1000, 0})
    ->Args({10, 1})
    ->Args({1000, 1})
    ->UseRealTime();
BENCHMARK(BM_WindowFirstFrame)
    ->Arg(10)
    ->Arg(1000)
    ->UseRealTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFirstFrameUncached)->Arg(10)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
