// ScenarioRunner: runs a parsed scenario against a HeadlessHost, command by command, and stops at the
// first one that fails, printing "<file>:<line>: <command>: <what was found>" on the error stream.
// It acts on the app only as a user and the outside world would: taps, the back key, pausing, the
// clock, the random draws and the sandboxes; it reads the app's state without changing it.
//
// Frames: commands that make something happen to the app (tap, toggle, back, and the sandbox events
// ads init, load-ok, load-fail, reward, close) queue it and run the one frame in which the app sees
// it, so the next line can expect its effect. Commands that set up what happens later (random,
// clock, pause, resume, ads manual, display-fail, native, native-fail, review ...), screenshot,
// memory and every expect run no frame. docs/scenarios.md lists the commands.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/headless/scenario_parser.h"

namespace headless {

class ScenarioRunner {
  public:
    // `out` takes what `dump` prints; `err` takes the failure.
    ScenarioRunner(HeadlessHost& host, std::ostream& out, std::ostream& err);

    // 0 when every command ran and every expectation held, else 1.
    int Run(const Scenario& scenario);

    // What `screenshot FILE` does: the window saves what it shows (and throws what went wrong).
    // Without a handler, as headless, the command does nothing: there is nothing to show.
    void SetScreenshotHandler(std::function<void(const std::string& file)> handler) {
        screenshot_ = std::move(handler);
    }

  private:
    void Execute(const ScenarioCommand& command);
    void Tap(const std::string& path);
    void Toggle(const std::string& path, bool on);
    void Wait(double seconds);
    void ExpectActive(const std::string& path, bool active);
    void ExpectFocus(const std::string& path);
    void ExpectText(const std::string& path, const std::string& text);
    void ExpectLog(const std::string& text);
    void ExpectNoLog(const std::string& text);
    void ExpectPref(const std::string& key, const std::string& value);
    void ExpectNoPref(const std::string& key);
    void ExpectFile(const std::string& path, bool present);
    void ExpectOpened(const std::string& path);
    void ExpectAddress(const std::string& url);
    void SetNextNativeAd(const ScenarioCommand& command);
    void Dump(const ScenarioCommand& command);

    HeadlessHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    std::string file_;       // of the scenario being run
    std::size_t logStart_;   // the log's length when the run began
    std::size_t logCursor_;  // `expect log` searches from here
    std::function<void(const std::string&)> screenshot_;
    // `game installed` made the game folder, inside the data folder: the one `game missing` may delete.
    bool madeGameFolder_ = false;
};

// The headless entry point: reads and parses the scenario file, resolves its directives, starts the
// app and runs the scenario. Any failure (an unreadable or bad scenario, an unusable layout, a failed
// expect) is one message on `err` and the result 1. Sets the log's echo to stderr for the process:
// errors only, or every line when verbose.
int RunHeadlessScenario(const HeadlessOptions& options, const host::AppCatalogue& catalogue);
int RunHeadlessScenario(const HeadlessOptions& options, const host::AppCatalogue& catalogue,
                        std::ostream& out, std::ostream& err);

// The options a scenario runs with: `# layout:` is used when no layout file was given, `# assets:`
// unless the asset folder was named explicitly; both are relative to the scenario file's folder.
HeadlessOptions ApplyDirectives(HeadlessOptions options, const Scenario& scenario);

}  // namespace headless
