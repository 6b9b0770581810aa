// HeadlessHost: runs the app with no window, on a virtual clock, with an opener and an audio output
// that record instead of acting, a fixed screen and the sandboxes in deterministic mode, so that the
// same inputs give the same frames on every run; the opener's endings and the game plugin's failures
// can be scripted. It never reads the real clock during a run and never starts a process; a scenario
// runner (or a test) drives it frame by frame.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/clock.h"
#include "platform/files/recording_opener.h"
#include "platform/host/app_instance.h"
#include "platform/screen/screen.h"

namespace headless {

struct HeadlessOptions {
    // Empty gameDir and downloadsDir mean "<dataDir>/game" and "<dataDir>/downloads".
    host::AppOptions app;
    std::string scenarioFile;
    // Empty the data folder before the first start (not before a restart).
    bool freshData = false;
    // Echo every log line to stderr, not only errors.
    bool verbose = false;
    // Where the run's log file goes (engine::LogFile); empty: none. A user's run (the window, the
    // demo) keeps one; scenarios and tests read the whole log from the run itself.
    std::string logFolder;
    // Whether the asset folder was named by the user; a scenario's `# assets:` directive yields to it.
    bool assetsExplicit = false;
    double frameStep = 1.0 / 60.0;
    // Where the local wall clock starts; empty: the real time when the host is made.
    std::optional<engine::WallClock::time_point> wallClockStart;
    platform::ScreenSettings screen;
    // Brings the app's class-level state back to that of a fresh process; called before every start.
    std::function<void()> resetStatics;
    // Puts the catalogue's pack `id`, with that header version, into the game's data folder as the
    // game leaves a pack it imported (the app's side knows the catalogue); `game pack` needs it.
    std::function<void(host::AppInstance&, int id, const std::array<int, 3>& version)> placeGamePack;
    // The window's scenario mode: text laid out with the real font, and hooks run after each app
    // instance is made (before it starts) and before it ends, restarts included, so that the window
    // can draw the instance and let go of it in time.
    const engine::TextMetrics* textMetrics = nullptr;
    std::function<void(host::AppInstance&)> onAppCreated;
    std::function<void(host::AppInstance&)> onAppEnding;
};

class HeadlessHost {
  public:
    // Empties the data folder when asked to, then starts the app (creation and enable hooks; no
    // frame runs yet). Throws what the app instance throws for an unusable layout, and
    // std::runtime_error when the data folder cannot be emptied.
    HeadlessHost(HeadlessOptions options, host::AppCatalogue catalogue);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Ends the app (its objects are destroyed with their hooks) and starts a new one on the same
    // data folder with the same options. The new run's time starts at 0 again while the wall clock
    // goes on from where it was (moves included). What the opener and the audio recorded, and the
    // debug log, go on across the restart: they describe the whole session.
    void Restart();

    void RunFrame() {
        app_->RunFrame();
        // A file opening that hangs waits out its grace time on the virtual clock.
        opener_.Advance(options_.frameStep);
        if (frameObserver_) frameObserver_();
    }
    // Called after every frame (the demo prints screen changes from it).
    void SetFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
    void RunFrames(long long count);

    host::AppInstance& App() { return *app_; }
    engine::VirtualClock& Clock() { return *clock_; }
    platform::RecordingOpener& Opener() { return opener_; }
    platform::java::PluginFaultPlan& PluginFaults() { return pluginFaults_; }
    platform::RecordingAudio& Audio() { return audio_; }
    platform::FixedScreen& Screen() { return screen_; }
    const HeadlessOptions& Options() const { return options_; }
    int Restarts() const { return restarts_; }
    // How many lines the debug log held just before the first start: the session's lines follow.
    std::size_t LogStart() const { return logStart_; }

    // Removes everything inside `dir` (which is kept, or made when missing) and marks it as a data
    // folder the app may empty again. Refuses an empty path, a file-system root, and a folder holding
    // anything the app did not write: only a folder it marked, or one holding nothing but the files
    // and folders the app makes there, is emptied.
    static void EmptyFolder(const std::string& dir);
    // The file that marks a folder as one that EmptyFolder made or emptied.
    static constexpr const char* kFreshDataMark = ".addon-installer-data";

  private:
    void StartApp();
    void EndApp();

    HeadlessOptions options_;
    host::AppCatalogue catalogue_;
    std::unique_ptr<engine::VirtualClock> clock_;
    platform::RecordingOpener opener_;
    platform::java::PluginFaultPlan pluginFaults_;
    platform::RecordingAudio audio_;
    platform::FixedScreen screen_;
    std::unique_ptr<host::AppInstance> app_;
    int restarts_ = 0;
    std::size_t logStart_ = 0;
    std::function<void()> frameObserver_;
};

}  // namespace headless
