#include "platform/desktop/desktop_host.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/desktop/ad_overlay.h"
#include "platform/desktop/font_files.h"
#include "platform/desktop/frame_presenter.h"
#include "platform/desktop/loop_wake.h"
#include "platform/desktop/pointer_tracker.h"
#include "platform/desktop/review_card.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/sdl_audio.h"
#include "platform/desktop/sdl_navigation.h"
#include "platform/desktop/sdl_renderer.h"
#include "platform/desktop/sdl_video.h"
#include "platform/desktop/sdl_window.h"
#include "platform/desktop/ttf_text_metrics.h"
#include "platform/desktop/ui_drawer.h"
#include "platform/desktop/ui_report.h"
#include "platform/desktop/window_screen.h"
#include "platform/engine/log.h"
#include "platform/engine/log_file.h"
#include "platform/files/system_opener.h"
#include "platform/headless/scenario_parser.h"
#include "platform/headless/scenario_runner.h"
#include "platform/java/desktop_activity.h"
#include "platform/java/java_interface_proxy.h"
#include "platform/java/jvm.h"
#include "platform/localization/localization_system.h"

namespace desktop {

namespace {

constexpr const char* kDefaultAppName = "Add-on Installer";

std::string AppName(const host::AppInstance& app) {
    return app.Layout().Setting("applicationName", kDefaultAppName);
}

// The store's dialogs speak the system's language, whatever the app was switched to.
std::string SystemLanguage(host::AppInstance& app) {
    using platform::localization::LocalizationSystem;
    return LocalizationSystem::StartupLocaleCode(app.Localization().AvailableCodes(),
                                                 LocalizationSystem::ProcessEnvironment());
}

// The longest the frame loop sleeps with nothing due: a state that changed without a wake-up (none is
// known) shows within this, as in a paused window.
constexpr auto kIdleWaitLimit = std::chrono::milliseconds(250);

}  // namespace

// Everything that lives as long as the window; the overlay and the card are bound to one app
// instance at a time (a scenario's restart makes a new one).
struct DesktopHost::Parts {
    std::unique_ptr<SdlVideo> video;
    std::unique_ptr<SdlNavigation> navigation;  // after the video, which starts SDL
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<TtfTextMetrics> metrics;
    std::unique_ptr<SdlRenderer> renderer;
    // The first frame's sprites, decoded on the loading thread.
    std::unique_ptr<SdlRenderer> ahead;
    std::unique_ptr<FramePresenter> presenter;
    std::unique_ptr<UiReport> report;
    PointerTracker pointer;
    bool modalPress = false;  // the press began on an overlay: its release is the overlay's tap
    bool running = true;
    bool minimized = false, focusLost = false, background = false;
    bool exposed = false;

    // Opens the window and, meanwhile on a thread of their own, reads its icon, opens the fonts and
    // runs `alongside`. Making the window is mostly the graphics driver loading and compiling its
    // shaders; none of the rest needs the window, so the first frame comes that much sooner. The
    // thread starts after SDL's own start, which switches the process's locale for a moment.
    void Open(const DesktopSettings& settings, const std::string& assetsDir, bool vsync,
              const std::function<void()>& alongside = {}) {
        video = std::make_unique<SdlVideo>();
        navigation = std::make_unique<SdlNavigation>(false);
        const std::string iconFile = assetsDir + "/images/app_icon.png";
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> icon{nullptr, SDL_FreeSurface};
        auto loading = std::async(std::launch::async, [this, &alongside, &icon, &iconFile] {
            icon.reset(IMG_Load(iconFile.c_str()));
            metrics = std::make_unique<TtfTextMetrics>(FontFiles::Find());
            if (alongside) alongside();
        });
        try {
            window = std::make_unique<SdlWindow>(kDefaultAppName, settings.window, vsync);
        } catch (...) {
            loading.wait();
            throw;
        }
        loading.get();
        if (icon)
            window->SetIcon(icon.get());
        else
            engine::Log::Warning("Window icon not set: cannot read '" + iconFile + "'");
        renderer = std::make_unique<SdlRenderer>(window->Renderer(), *metrics, assetsDir);
        if (ahead) renderer->Textures().Adopt(ahead->Textures());
        ahead.reset();
        presenter = std::make_unique<FramePresenter>(*renderer);
        if (!settings.uiReportFile.empty()) report = std::make_unique<UiReport>(settings.uiReportFile);
    }

    // On the loading thread: the sprites of the scene as it is now, decoded, so that the first frame
    // only uploads them. (The scene's start and first frame fill in its text and switch pages off,
    // so it cannot be drawn ahead; its pictures are what a first frame mostly waits for.) A sprite
    // is found by its file alone, so the canvas is laid out here at its own size.
    void PrepareFirstFrame(const engine::Scene& scene, const std::string& assetsDir) {
        const engine::Vec2 size = UiDrawer::ReferenceSize(scene);
        try {
            ahead = std::make_unique<SdlRenderer>(*metrics, assetsDir, static_cast<int>(size.x),
                                                  static_cast<int>(size.y));
            ahead->BeginFrame(size.x, size.y);
            UiDrawer(*ahead).Draw(scene);
        } catch (const std::exception&) {
            // Only a head start: the first frame meets the same failure, where it is handled.
            ahead.reset();
        }
    }

    void Bind(host::AppInstance& app) {
        presenter->Bind(app, SystemLanguage(app));
        renderer->Textures().SetAssetsDir(app.Options().assetsDir);
        window->SetTitle(AppName(app));
    }

    // Before the app instance goes: the overlay and the card hold subscriptions to its sandboxes.
    void Unbind() { presenter->Unbind(); }

    bool Draw(host::AppInstance& app, bool force) { return presenter->Draw(app, force); }

    CanvasMapping Mapping(const engine::Scene& scene) const {
        const engine::Vec2 size = UiDrawer::ReferenceSize(scene);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(window->Renderer(), &w, &h);
        return CanvasMapping(size.x, size.y, w, h);
    }

    engine::Vec2 CanvasPoint(const engine::Scene& scene, int x, int y) const {
        return Mapping(scene).ToCanvas(window->ToPixels(x, y));
    }

    bool Modal() const { return presenter->Card().Visible() || presenter->Overlay().FullScreen(); }

    // A tap that an overlay takes: the rating card first (it is drawn on top), then the ads.
    bool OverlayTap(engine::Vec2 point, engine::Vec2 size) {
        return presenter->Card().Tap(point, size) || presenter->Overlay().Tap(point, size);
    }

    void HandleWindowEvent(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                background = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                background = false;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        minimized = false;
                        exposed = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focusLost = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focusLost = false;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        exposed = true;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }

    void HandleNavKey(engine::NavKey key, engine::Scene& scene) {
        // The card on top takes every key, as a dialog does. An ad has no focus to move: the keys
        // are not for the app beneath, and Enter (or A) closes it once its close button shows, so
        // that the keyboard alone never gets stuck behind one.
        if (presenter->Card().Key(key)) return;
        if (!presenter->Overlay().FullScreen())
            scene.GetInput().QueueKey(key);
        else if (key == engine::NavKey::Activate)
            presenter->Overlay().Close(UiDrawer::ReferenceSize(scene));
    }

    void HandleInput(const SDL_Event& event, engine::Scene& scene) {
        const engine::Vec2 size = UiDrawer::ReferenceSize(scene);
        auto& input = scene.GetInput();
        auto queue = [&](const std::vector<engine::PointerEvent>& events) {
            for (const auto& e : events) {
                // An ad or the card may have opened while the finger was down: the tap is theirs.
                if (e.phase == engine::PointerPhase::Tap && Modal()) {
                    OverlayTap(e.position, size);
                    continue;
                }
                input.QueuePointer(e);
            }
        };
        const NavigationAction action = navigation->Translate(event);
        if (action.quit) {
            running = false;
            return;
        }
        if (action.back) {
            // The back key closes the rating card, or a full-screen ad once it offers its close
            // button, as Enter does (the app beneath never sees it while an ad is open, as the
            // input blocker lets nothing through); otherwise it is the app's.
            if (presenter->Card().Back()) return;
            if (presenter->Overlay().FullScreen())
                presenter->Overlay().Close(size);
            else
                input.QueueBack();
            return;
        }
        if (action.key) {
            HandleNavKey(*action.key, scene);
            return;
        }
        if (action.digit) {
            presenter->Card().Digit(*action.digit);
            return;
        }
        switch (event.type) {
            case SDL_MOUSEBUTTONDOWN: {
                if (event.button.button != SDL_BUTTON_LEFT) break;
                engine::Vec2 p = CanvasPoint(scene, event.button.x, event.button.y);
                auto targets = presenter->Overlay().Targets(size);
                if (Modal() || (targets.banner && targets.banner->Contains(p))) {
                    modalPress = true;
                    break;
                }
                queue(pointer.Press(p));
                break;
            }
            case SDL_MOUSEMOTION:
                if (!modalPress && pointer.Pressed())
                    queue(pointer.Motion(CanvasPoint(scene, event.motion.x, event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP: {
                if (event.button.button != SDL_BUTTON_LEFT) break;
                engine::Vec2 p = CanvasPoint(scene, event.button.x, event.button.y);
                if (modalPress) {
                    modalPress = false;
                    OverlayTap(p, size);
                    break;
                }
                queue(pointer.Release(p));
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (Modal()) break;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                float notches = event.wheel.preciseY;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                input.QueuePointer(pointer.Wheel(CanvasPoint(scene, x, y), notches));
                break;
            }
            default:
                break;
        }
    }

    void Report(host::AppInstance& app, bool paused) {
        if (!report) return;
        const engine::Scene& scene = app.Scene();
        OverlayState state;
        if (const engine::GameObject* focused = app.Focus().Focused(scene)) state.focused = focused->Path();
        state.ads = presenter->Overlay().Targets(UiDrawer::ReferenceSize(scene));
        const ReviewCard& card = presenter->Card();
        state.reviewVisible = card.Visible();
        state.reviewRating = card.Rating();
        if (auto focus = card.Focus(); focus && card.Visible()) state.reviewFocus = ReviewCard::Name(*focus);
        state.paused = paused;
        state.nativeClicks = app.Ads().Clicks(platform::ads::AdFormat::Native);
        state.bannerClicks = app.Ads().Clicks(platform::ads::AdFormat::Banner);
        report->Update(scene, Mapping(scene), window->PointsPerPixel(), state);
    }
};

DesktopHost::DesktopHost(headless::HeadlessOptions options, DesktopSettings settings,
                         host::AppCatalogue catalogue)
    : parts_(std::make_unique<Parts>()),
      options_(std::move(options)),
      settings_(std::move(settings)),
      catalogue_(std::move(catalogue)) {}

DesktopHost::~DesktopHost() = default;

int DesktopHost::Run() {
    engine::Log::SetSinkLevel(engine::Log::TerminalLevel(options_.verbose));
    // Nothing in the window reads the log back: its lines go to the terminal and the file only.
    const engine::ScopedLogCapture capture(false);
    std::optional<engine::ScopedLogFile> logFile;
    if (!options_.logFolder.empty()) logFile.emplace(options_.logFolder);
    try {
        if (options_.freshData) headless::HeadlessHost::EmptyFolder(options_.app.dataDir);
        // In the window a user closes the ads: they stay up until the close button is tapped.
        options_.app.ads.autoCloseSeconds = 0;
        Parts& p = *parts_;
        SdlAudio audio(options_.app.assetsDir);
        engine::RealClock clock;
        platform::SystemOpener opener;
        WindowScreen screen(1080, 1920);
        if (options_.resetStatics) options_.resetStatics();
        LoopWake wake;  // outlives the instance, whose threads call it
        // The app (preferences, string table, layout) is loaded while the window is being made; it
        // is handed over to this thread when both are done, before anything of it runs.
        std::unique_ptr<host::AppInstance> instance;
        p.Open(settings_, options_.app.assetsDir, true, [&] {
            host::HostParts hostParts{clock, opener, audio, screen, p.metrics.get()};
            instance = std::make_unique<host::AppInstance>(options_.app, hostParts, catalogue_);
            p.PrepareFirstFrame(instance->Scene(), options_.app.assetsDir);
        });
        host::AppInstance& app = *instance;
        screen.Attach(p.window->Window(), p.window->Renderer());
        const engine::Vec2 size = UiDrawer::ReferenceSize(app.Scene());
        screen.SetReferenceSize(size.x, size.y);
        p.Bind(app);
        struct Unbind {
            Parts& parts;
            ~Unbind() { parts.Unbind(); }
        } unbind{p};

        bool drew = true;
        app.Scene().SetDrawHook([&] {
            drew = p.Draw(app, p.exposed);
            if (drew) p.renderer->Present();
            p.exposed = false;
        });
        app.SetWake([&wake] { wake.Wake(); });
        app.Start();
        p.window->Show();

        using Steady = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<Steady::duration>(
            std::chrono::duration<double>(1.0 / p.window->RefreshRate()));
        auto next = Steady::now();
        bool paused = false;
        bool laterPartsStarted = false;
        while (p.running) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (wake.Heard(event)) continue;
                p.HandleWindowEvent(event);
                p.HandleInput(event, app.Scene());
            }
            if (!p.running) break;
            const bool wantPaused = p.minimized || p.focusLost || p.background;
            if (wantPaused != paused) {
                paused = wantPaused;
                // A button let go while the window was away may never be heard of: nothing held
                // keeps moving the focus after a pause.
                if (paused) p.navigation->ReleaseAll();
                // The frame after a pause keeps its capped step: a sleep that ended in the pause is not
                // counted whole.
                if (paused) clock.SkippedFrames(0);
                app.SetPaused(paused);
                p.Report(app, paused);
            }
            if (paused) {
                // A paused app runs no frames, as a phone app in the background; the window only
                // redraws what it shows when the window system asks.
                if (p.exposed) {
                    if (p.Draw(app, true)) p.renderer->Present();
                    p.exposed = false;
                }
                SDL_WaitEventTimeout(nullptr, 250);
                next = Steady::now();
                continue;
            }
            for (engine::NavKey key : p.navigation->Repeats(SDL_GetTicks())) p.HandleNavKey(key, app.Scene());
            app.RunFrame();
            p.presenter->Settle(Steady::now());
            p.Report(app, paused);
            if (!laterPartsStarted) {
                // The game plugin's bridge needs the VM half a second in. Started once the first frame
                // is up (so that it does not compete with the window's start), with the classes of its
                // first calls loaded, it is ready by then and the bridge costs that frame little.
                // The sound is opened then too: no click can come before the first frame; and
                // the game controllers, which nothing can use before it either, first: SDL's
                // parts are started one at a time, and the sound's on a thread of its own.
                laterPartsStarted = true;
                p.navigation->StartControllers();
                audio.OpenInBackground();
                platform::java::Jvm::StartInBackground({}, [] {
                    platform::java::JavaInterfaceProxy::WarmUp();
                    platform::java::MakeDesktopActivity("", "", "");
                    // The start's scratch (the layout's text, the loading thread's and the VM's
                    // start-up allocations) is freed by now but kept by the allocator's arenas.
                    ::malloc_trim(0);
                });
            }
            next += period;
            // Nothing to do before the next turn: the loop sleeps until the app's next timed work, an
            // event or a wake-up from another thread. A frame that drew goes on to one more, which
            // finds what the drawn one's last steps changed. An open controller keeps the loop
            // turning: SDL reads it only when asked, and waits for events by polling while one is open.
            if (!drew && wake.Usable() && !p.navigation->Holding() && SDL_NumJoysticks() <= 0 &&
                p.presenter->Current(app)) {
                const auto now = Steady::now();
                const auto until = std::min(clock.WhenTimeReaches(app.NextFrameWork()), now + kIdleWaitLimit);
                if (until > next) {
                    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
                    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
                    clock.SkippedFrames(std::chrono::duration<float>(period).count());
                }
            }
            // Present may already wait for the display; this covers displays (and virtual ones)
            // where it does not, so a frame is never shorter than the refresh period.
            const auto now = Steady::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else if (now - next > period)
                next = now;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "addon-installer: " << e.what() << "\n";
        return 1;
    }
}

int DesktopHost::RunScenario() {
    engine::Log::SetSinkLevel(engine::Log::TerminalLevel(options_.verbose));
    try {
        const headless::Scenario scenario =
            headless::ScenarioParser::ParseFile(options_.scenarioFile, options_.app.files.scenarioBytes);
        headless::HeadlessOptions options = headless::ApplyDirectives(options_, scenario);
        const engine::ScopedLogCapture capture(scenario.ReadsLog());
        Parts& p = *parts_;
        // Frames of virtual time go by as fast as they can be drawn.
        p.Open(settings_, options.app.assetsDir, false);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(p.window->Renderer(), &w, &h);
        options.screen = {
            w, h, 96 / p.window->PointsPerPixel(), {0, 0, static_cast<float>(w), static_cast<float>(h)}};
        options.textMetrics = p.metrics.get();
        options.onAppCreated = [&p](host::AppInstance& app) {
            p.Bind(app);
            app.Scene().SetDrawHook([&p, &app] {
                const bool drawn = p.Draw(app, p.exposed);
                p.exposed = false;
                SDL_Event event;
                // The scenario drives the app: the user's input is not mixed in, but the window
                // must stay responsive and can be closed.
                while (SDL_PollEvent(&event)) p.HandleWindowEvent(event);
                if (!p.running) throw std::runtime_error("the window was closed");
                if (drawn) p.renderer->Present();
            });
        };
        options.onAppEnding = [&p](host::AppInstance&) { p.Unbind(); };

        headless::HeadlessHost host(options, catalogue_);
        p.window->Show();
        headless::ScenarioRunner runner(host, std::cout, std::cerr);
        runner.SetScreenshotHandler([&p, &host](const std::string& file) {
            p.Draw(host.App(), true);
            SaveScreenshot(*p.renderer, file);
            p.renderer->Present();
        });
        return runner.Run(scenario);
    } catch (const std::exception& e) {
        std::cerr << "addon-installer: " << e.what() << "\n";
        return 1;
    }
}

int RunDesktop(const headless::HeadlessOptions& options, const host::AppCatalogue& catalogue) {
    DesktopSettings settings;
    try {
        settings = DesktopSettings::FromEnvironment();
    } catch (const std::exception& e) {
        std::cerr << "addon-installer: " << e.what() << "\n";
        return 2;
    }
    return RunDesktop(options, settings, catalogue);
}

int RunDesktop(const headless::HeadlessOptions& options, const DesktopSettings& settings,
               const host::AppCatalogue& catalogue) {
    DesktopHost host(options, settings, catalogue);
    return options.scenarioFile.empty() ? host.Run() : host.RunScenario();
}

}  // namespace desktop
