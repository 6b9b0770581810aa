/*
 * Runs scenario texts against a headless app built on the probe layout and checks exit codes,
 * messages and the state left behind. ScenarioRunnerTest drives ScenarioRunner directly: Run()
 * keeps one host between calls, and RunFresh() builds a new one for a table case.
 * ScenarioEntryPoint goes through RunHeadlessScenario instead, with scenario files on disk, so
 * directives, folder handling and log capture take part. In both, a run gives 0 on success and 1
 * on the first failure, whose message goes to err. The log is shared by the whole process rather
 * than held by a host.
 */
#include "platform/headless/scenario_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "tests/platform/headless/headless_test_support.h"

namespace headless {
namespace {

using headless_test::ProbeCatalogue;
using headless_test::ProbeOptions;

// One app on the probe layout; Run() parses and runs scenario text against it, keeping the app
// between calls so a test can look at it after a part of a scenario.
class ScenarioRunnerTest : public ::testing::Test {
  protected:
    // Declared before options, whose initializer reads the paths of both folders; members are
    // initialized in the order of declaration.
    testsupport::TempFolder data, assets;
    HeadlessOptions options = ProbeOptions(data, assets);
    std::ostringstream out, err;

    // Makes the host on the first call and hands out the same one afterwards. A test that changes
    // options, such as the one that sets frameStep, has to do so before its first Host() or Run().
    HeadlessHost& Host() {
        if (!host_) host_ = std::make_unique<HeadlessHost>(options, ProbeCatalogue());
        return *host_;
    }
    // Clears both streams first, so that a test sees the output of the latest call alone. The
    // runner is new in each call while the app lives on: a counter at 2 after one call goes to 3
    // with a tap in the next.
    int Run(std::string_view text) {
        out.str("");
        err.str("");
        ScenarioRunner runner(Host(), out, err);
        return runner.Run(ScenarioParser::Parse(text, "probe.scenario"));
    }
    struct Outcome {
        int code;
        std::string errors;
    };
    // Runs `scenario` on an app of its own on an empty data folder, so that no case of a table sees
    // what another left.
    Outcome RunFresh(const Scenario& scenario) {
        // Declared before the host, so the host is destroyed first, while its data folder still
        // exists. The errors are copied into the result before both go. Unlike Run(), this leaves
        // the fixture's out, err and host_ alone, though it does change options.app.dataDir.
        testsupport::TempFolder fresh;
        options.app.dataDir = fresh.Path();
        HeadlessHost host(options, ProbeCatalogue());
        std::ostringstream sink, errors;
        const int code = ScenarioRunner(host, sink, errors).Run(scenario);
        return {code, errors.str()};
    }

  private:
    // Empty until Host() is called. As the last member it is destroyed before the options, streams
    // and folders declared above it.
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(ScenarioRunnerTest, TapOnABoundButtonRunsItsMethodInThatFrame) {
    EXPECT_EQ(Run(R"(
        expect text Canvas/Counter "Count 0"
        tap Canvas/CountButton
        expect text Canvas/Counter "Count 1"
        expect pref count 1
        expect pref last count
        expect log "probe: counted 1"
        expect sounds 1
        tap Canvas/CountButton
        expect log "counted 2"
        expect sounds 2
    )"),
              0)
        << err.str();
    // Two taps make two frames: a tap runs one, and the expects around the taps run none.
    EXPECT_EQ(Host().App().Scene().FrameCount(), 2u);
}

// A tap that reaches nothing is not an error, so the script goes on and the expects have to show
// that nothing happened. The first tap hits a button inside the closed panel. The second opens the
// panel, which then lies over CountButton and keeps the count at 0 until Close uncovers it.
TEST_F(ScenarioRunnerTest, TapsOnInactiveOrCoveredWidgetsDoNothing) {
    EXPECT_EQ(Run(R"(
        tap Canvas/Panel/Close
        tap Canvas/PanelButton
        expect active Canvas/Panel
        tap Canvas/CountButton
        expect text Canvas/Counter "Count 0"
        expect sounds 0
        tap Canvas/Panel/Close
        expect inactive Canvas/Panel
        tap Canvas/CountButton
        expect text Canvas/Counter "Count 1"
    )"),
              0)
        << err.str();
}

// The Check object below the toggle is active just when the toggle is on, so it shows the state
// from outside. The layout starts with the toggle on, which is why `off` is asked first.
TEST_F(ScenarioRunnerTest, ToggleLeavesTheToggleInTheAskedState) {
    EXPECT_EQ(Run(R"(
        expect active Canvas/Sound/Check
        toggle Canvas/Sound off
        expect inactive Canvas/Sound/Check
        toggle Canvas/Sound on
        expect active Canvas/Sound/Check
    )"),
              0)
        << err.str();
}

TEST_F(ScenarioRunnerTest, ToggleFailsWhenItCannotReachThatState) {
    struct Case {
        const char* name;
        const char* script;
        const char* message;
    } cases[] = {
        {"already in that state", "toggle Canvas/Sound on",
         "probe.scenario:1: toggle Canvas/Sound on: the toggle is already on"},
        {"not interactable", "toggle Canvas/Locked on",
         "probe.scenario:1: toggle Canvas/Locked on: the tap left it off: it is not interactable"},
        {"covered", "tap Canvas/PanelButton\ntoggle Canvas/Sound off",
         "probe.scenario:2: toggle Canvas/Sound off: the tap left it on: 'Canvas/Panel' is over it"},
        {"no toggle there", "toggle Canvas/Counter on",
         "probe.scenario:1: toggle Canvas/Counter on: no Toggle on 'Canvas/Counter'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = RunFresh(ScenarioParser::Parse(c.script, "probe.scenario"));
        EXPECT_EQ(outcome.code, 1);
        // The whole of err is compared, newline included, so a second message would fail the case.
        EXPECT_EQ(outcome.errors, std::string(c.message) + "\n");
    }
}

TEST_F(ScenarioRunnerTest, WaitRunsFramesUntilThatMuchVirtualTimeHasPassed) {
    // A step of 1/64 is exact in binary, so the sums carry no rounding. Two waits of 0.5 run 32
    // frames each, at times 0 to 63/64, and Ready is still hidden after 64 frames. Frame 65 is the
    // one at time 1 and shows it. The closing `wait 0` runs no frame, so the count stays at 65.
    options.frameStep = 1.0 / 64;
    // The probe shows Ready one second after its first frame (time 0): in the frame at time 1.
    EXPECT_EQ(Run("wait 0.5\nexpect inactive Canvas/Ready\nwait 0.5\nexpect inactive Canvas/Ready\n"), 0)
        << err.str();
    EXPECT_EQ(Host().App().Scene().FrameCount(), 64u);
    EXPECT_EQ(Run("frames 1\nexpect active Canvas/Ready\nexpect log \"probe: ready\"\nwait 0\n"), 0)
        << err.str();
    EXPECT_EQ(Host().App().Scene().FrameCount(), 65u);
}

// 1/60 has no exact binary form, so adding up steps could end a frame early or late. The counts
// must still come out as 30 for the half second and 90 for the rest, 120 together.
TEST_F(ScenarioRunnerTest, WaitAtTheDefaultStepRunsSixtyFramesASecond) {
    EXPECT_EQ(Run("wait 0.5\nwait 1.5\n"), 0) << err.str();
    EXPECT_EQ(Host().App().Scene().FrameCount(), 120u);
}

TEST_F(ScenarioRunnerTest, FirstFailedExpectStopsTheRunWithFileLineCommandAndFinding) {
    EXPECT_EQ(Run("frames 1\n\n# the counter starts at 0\nexpect text Canvas/Counter \"Count 5\"  # wrong\n"
                  "tap Canvas/CountButton\n"),
              1);
    EXPECT_EQ(err.str(), "probe.scenario:4: expect text Canvas/Counter \"Count 5\": it shows \"Count 0\"\n");
    // The line after the failure never ran.
    EXPECT_EQ(Host().Audio().PlayCount(), 0u);
    EXPECT_EQ(Host().App().Scene().FrameCount(), 1u);
}

// Each script is built so that its earlier lines pass and its last one fails. Found is a fragment,
// as some messages go on with a folder's path or a drawn number that the script does not set. In
// the case of the previous match, `counted` was logged before `drew`; once `drew` has matched, the
// search starts behind it and the older line no longer counts.
TEST_F(ScenarioRunnerTest, FailedExpectationsSayWhatWasFound) {
    struct Case {
        const char* name;
        const char* script;  // the last line fails
        const char* found;
    } cases[] = {
        {"active", "expect active Canvas/Panel/Close", "it is inactive: 'Canvas/Panel' is switched off"},
        {"active self", "expect active Canvas/Panel", "it is switched off"},
        {"inactive", "expect inactive Canvas/Counter", "it is active"},
        {"path names nothing", "expect active Canvas/Nope", "no object named 'Nope' below 'Canvas'"},
        {"tap path names nothing", "tap Menu/Play", "no root object named 'Menu'"},
        {"tap without a rectangle", "tap Canvas/Probe", "'Canvas/Probe' has no RectTransform to tap"},
        {"text label missing", "expect text Canvas/CountButton \"x\"",
         "no TextLabel on 'Canvas/CountButton'"},
        {"log not written", "expect log \"counted\"", "since the start"},
        {"log only before the previous match",
         "tap Canvas/CountButton\ntap Canvas/DrawButton\nexpect log \"drew\"\nexpect log \"counted\"",
         "after \"probe: drew"},
        {"log line present", "tap Canvas/CountButton\nexpect no-log \"counted\"",
         "the log has \"probe: counted 1\""},
        {"pref missing", "expect pref count 1", "no preference 'count' is stored"},
        {"pref integer differs", "tap Canvas/CountButton\nexpect pref count 2", "it holds the integer 1"},
        {"pref integer against text", "tap Canvas/CountButton\nexpect pref count one",
         "it holds the integer 1"},
        {"pref string differs", "tap Canvas/CountButton\nexpect pref last Count",
         "it holds the string \"count\""},
        {"pref present", "tap Canvas/CountButton\nexpect no-pref count", "it holds the integer 1"},
        {"file missing", "expect file out/note.txt", "there is no file '"},
        {"file is a folder", "tap Canvas/OpenButton\nexpect file out", "out' is not a file"},
        {"file present", "tap Canvas/OpenButton\nexpect no-file out/note.txt", "out/note.txt' exists"},
        {"nothing opened", "expect opened out/note.txt", "no file was opened"},
        {"other file opened", "tap Canvas/OpenButton\nexpect opened out/other.txt",
         "the files opened were \""},
        {"no address", "expect address https://example.org/more", "no address was opened"},
        {"other address", "tap Canvas/OpenButton\nexpect address https://example.org/",
         "the addresses opened were \"https://example.org/more\""},
        {"sounds", "tap Canvas/CountButton\nexpect sounds 2", "1 sound was played"},
        {"no ad open", "expect ad interstitial", "no full-screen ad is open"},
        {"ad count", "expect ad-count interstitial loads 1", "interstitial load requests: 0"},
        {"banner", "expect banner shown", "the banner is hidden"},
        {"no load waiting", "ads load-ok rewarded", "no rewarded load is waiting"},
        {"nothing to close", "ads close", "no full-screen ad is open"},
        {"nothing to reward", "ads reward", "no rewarded ad is open that has not granted its reward"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed here rather than inside RunFresh because the last command's line and text are
        // needed below to build the expected start of the message.
        const auto scenario = ScenarioParser::Parse(c.script, "probe.scenario");
        const auto outcome = RunFresh(scenario);
        EXPECT_EQ(outcome.code, 1);
        const auto& last = scenario.commands.back();
        std::string prefix = "probe.scenario:" + std::to_string(last.line) + ": " + last.text + ": ";
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this tests that the message begins with the prefix.
        EXPECT_EQ(outcome.errors.rfind(prefix, 0), 0u) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.found), std::string::npos) << outcome.errors;
    }
}

TEST_F(ScenarioRunnerTest, ExpectLogSearchesOnlyAfterThePreviousMatch) {
    EXPECT_EQ(Run("tap Canvas/CountButton\ntap Canvas/CountButton\nexpect log \"counted 2\"\nexpect log "
                  "\"counted\""),
              1);
    EXPECT_NE(err.str().find("probe.scenario:4:"), std::string::npos) << err.str();
    // A failed run keeps what its earlier lines did: this tap takes the count to 3 before the last
    // expect fails, and the next call therefore starts at 3 and logs `counted 4`.
    EXPECT_EQ(Run("tap Canvas/CountButton\nexpect log \"counted 3\"\nexpect log \"counted\""), 1);
    EXPECT_EQ(Run("tap Canvas/CountButton\nexpect log \"counted 4\"\nexpect no-log \"counted 9\""), 0)
        << err.str();
}

// The button writes the file and opens it along with an address, so the file must be missing
// first. Opened paths are compared as places, not as spellings: `./out/../out/note.txt` names the
// same file as `out/note.txt`.
TEST_F(ScenarioRunnerTest, FilesAndAddressesOpenedAreExpectedRelativeToTheDataFolder) {
    EXPECT_EQ(Run(R"(
        expect no-file out/note.txt
        tap Canvas/OpenButton
        expect file out/note.txt
        expect opened out/note.txt
        expect opened ./out/../out/note.txt
        expect address https://example.org/more
    )"),
              0)
        << err.str();
}

// The new app reads the stored count, so its label starts at 2 and the next tap gives 3. The tally
// of sounds belongs to the host's side and also survives, still at 2 right after the restart.
TEST_F(ScenarioRunnerTest, RestartKeepsPreferencesAndTheLog) {
    EXPECT_EQ(Run(R"(
        tap Canvas/CountButton
        tap Canvas/CountButton
        expect log "counted 2"
        restart
        expect pref count 2
        expect text Canvas/Counter "Count 2"
        expect sounds 2
        tap Canvas/CountButton
        expect text Canvas/Counter "Count 3"
        expect log "counted 3"
        expect no-log "counted 4"
    )"),
              0)
        << err.str();
    EXPECT_EQ(Host().Restarts(), 1);
    // The scene is a new one whose frames start from 0, and the tap after the restart is its
    // single frame.
    EXPECT_EQ(Host().App().Scene().FrameCount(), 1u);
}

// `random` queues its draws in the order written and each tap on DrawButton takes one: 0.25, then
// 1. An empty queue at the end shows that both were used and nothing else took a draw.
TEST_F(ScenarioRunnerTest, BackPauseResumeRandomAndClockReachTheApp) {
    EXPECT_EQ(Run(R"(
        back
        expect log "probe: back"
        pause
        expect log "probe: paused"
        resume
        expect log "probe: resumed"
        random 0.25 1
        tap Canvas/DrawButton
        expect log "drew 0.25"
        tap Canvas/DrawButton
        expect log "drew 1.0"
        clock -86400
    )"),
              0)
        << err.str();
    EXPECT_EQ(Host().App().Scene().Rand().QueuedCount(), 0u);
    // `clock` moves the wall clock and leaves the virtual time alone. With Time() at t seconds,
    // the wall clock must stand at its start plus t less 86400; the tolerance covers rounding of
    // the two clocks.
    auto wall = std::chrono::duration<double>(Host().Clock().Now() - headless_test::kWallStart).count();
    EXPECT_NEAR(wall, Host().Clock().Time() - 86400, 1e-3);
}

// After `ads manual` the script itself answers initialization and loads, so it can look at the app
// between request and answer. An open ad takes the taps, which leaves the counter at 0. Showing
// uses the ad up, so the next show finds none. The second `no ad ready` has to be a new log line,
// since the search goes on behind the first match.
TEST_F(ScenarioRunnerTest, ScriptedAdEventsAreSeenByTheNextLine) {
    EXPECT_EQ(Run(R"(
        ads manual
        tap Canvas/InitAdsButton
        ads init
        tap Canvas/LoadAdButton
        expect ad-count interstitial loads 1
        ads load-ok interstitial
        tap Canvas/ShowAdButton
        expect ad interstitial
        expect ad-count interstitial shows 1
        tap Canvas/CountButton
        expect text Canvas/Counter "Count 0"
        ads close
        expect no-ad
        tap Canvas/ShowAdButton
        expect log "probe: no ad ready"
        expect no-ad
        tap Canvas/LoadAdButton
        ads load-fail interstitial
        tap Canvas/ShowAdButton
        expect log "probe: no ad ready"
    )"),
              0)
        << err.str();
}

// The failure is set before the show that it applies to, and the load itself succeeds. The show
// still counts as requested, which separates a failed display from a show that was not asked for.
TEST_F(ScenarioRunnerTest, DisplayFailureIsScriptedForTheNextShow) {
    EXPECT_EQ(Run(R"(
        ads manual
        tap Canvas/InitAdsButton
        ads init
        tap Canvas/LoadAdButton
        ads load-ok interstitial
        ads display-fail interstitial
        tap Canvas/ShowAdButton
        expect no-ad
        expect ad-count interstitial shows 1
    )"),
              0)
        << err.str();
}

TEST_F(ScenarioRunnerTest, DumpPrintsActiveObjectsPreferencesAndTheLog) {
    EXPECT_EQ(Run("tap Canvas/CountButton\ndump\n"), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("== dump at probe.scenario:2: frame 1"), std::string::npos) << text;
    EXPECT_NE(text.find("  Canvas/Counter [RectTransform, TextLabel \"Count 1\"]"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  Canvas/Sound [RectTransform, Image, Toggle on]"), std::string::npos) << text;
    // The bracket ends the path, so that the line of the active Canvas/PanelButton, which starts
    // with the same letters, is not taken for the panel's.
    EXPECT_EQ(text.find("Canvas/Panel ["), std::string::npos) << "inactive objects are left out";
    EXPECT_NE(text.find("  count = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("  last = \"count\""), std::string::npos) << text;
    EXPECT_NE(text.find("  [info] probe: counted 1"), std::string::npos) << text;
}

// Another program may put a pipe where the store keeps its file while a scenario runs: `dump` shows
// the store as holding nothing instead of waiting in the pipe's open for ever. The pipe is set free
// when the dump has not ended in ten seconds, so the test fails instead of hanging.
TEST_F(ScenarioRunnerTest, DumpDoesNotWaitOnAPipePutWhereThePreferencesAre) {
    // The tap makes the app store its preferences, so there is a file for the unlink below to
    // remove and the pipe can take its exact path.
    EXPECT_EQ(Run("tap Canvas/CountButton\n"), 0) << err.str();
    const std::string prefs = Host().App().Prefs().Path();
    ASSERT_EQ(::unlink(prefs.c_str()), 0);
    ASSERT_EQ(::mkfifo(prefs.c_str(), 0600), 0);
    // The dump runs on a second thread so that this one can time it. That thread writes to out and
    // err, so neither may be read here before code.get() has returned.
    auto code = std::async(std::launch::async, [&] { return Run("dump\n"); });
    if (code.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Opening the write end lets a reader blocked in its own open go on, and closing it at
        // once gives that reader the end of the file. Without this, code.get() would wait for
        // ever. O_NONBLOCK makes the open here return an error instead of blocking if no reader is
        // there.
        ADD_FAILURE() << "dump waits in the open";
        ::close(::open(prefs.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(code.get(), 0) << err.str();
    EXPECT_NE(out.str().find("preferences (" + prefs + "):\n  (none)\n"), std::string::npos) << out.str();
}

// The command needs a file name, but with no handler set it does nothing and succeeds, so one
// scenario can serve both with and without a window. The single frame is the tap's.
TEST_F(ScenarioRunnerTest, ScreenshotIsTheWindowsToTakeAndNothingHeadless) {
    EXPECT_THROW(ScenarioParser::Parse("screenshot\n", "shots.scenario"), ScenarioError);
    EXPECT_EQ(Run("screenshot menu.png\ntap Canvas/CountButton\n"), 0) << err.str();
    EXPECT_EQ(Host().App().Scene().FrameCount(), 1u) << "a screenshot runs no frame";

    std::vector<std::string> shots;
    // A runner of its own, because Run() builds one without a handler. It works on the same host.
    ScenarioRunner runner(Host(), out, err);
    runner.SetScreenshotHandler([&](const std::string& file) {
        shots.push_back(file);
        if (file == "full/disk.png") throw std::runtime_error("cannot write 'full/disk.png'");
    });
    EXPECT_EQ(runner.Run(ScenarioParser::Parse("screenshot en/menu.png\nscreenshot full/disk.png\ndump\n",
                                               "shots.scenario")),
              1);
    EXPECT_EQ(shots, (std::vector<std::string>{"en/menu.png", "full/disk.png"}));
    EXPECT_NE(err.str().find("shots.scenario:2: screenshot full/disk.png: cannot write 'full/disk.png'"),
              std::string::npos)
        << err.str();
}

// A label of several words is given in quotes but printed without them. No frame runs, so
// measuring does not move the app on.
TEST_F(ScenarioRunnerTest, MemoryPrintsWhatTheProcessHoldsAndRunsNoFrame) {
    EXPECT_EQ(Run("memory menu\nmemory \"after install\"\n"), 0) << err.str();
    EXPECT_EQ(Host().App().Scene().FrameCount(), 0u);
    std::istringstream lines(out.str());
    for (const char* label : {"menu", "after install"}) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << out.str();
        const std::string head = std::string("memory ") + label + " resident_kib=";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        long long resident = 0, anonymous = 0, heap = 0, files = 0, threads = 0;
        // Head ends right behind `resident_kib=`, so the scan starts at the first number. A result
        // of 5 means that each field was found under its name and in this order.
        ASSERT_EQ(std::sscanf(line.c_str() + head.size(),
                              "%lld anonymous_kib=%lld heap_kib=%lld fds=%lld threads=%lld", &resident,
                              &anonymous, &heap, &files, &threads),
                  5)
            << line;
        EXPECT_GT(resident, 0);
        EXPECT_GT(anonymous, 0);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        EXPECT_EQ(heap, -1) << "a sanitizer's allocator keeps no heap statistics";
#else
        EXPECT_GT(heap, 0);
#endif
        EXPECT_GE(files, 3) << "stdin, stdout and stderr at least";
        EXPECT_GE(threads, 1);
    }
}

// An ambiguous path is an error rather than a tap on the first match, so a scenario cannot
// silently press the wrong object.
TEST_F(ScenarioRunnerTest, TapOnAPathThatNamesTwoObjectsFails) {
    // The probe layout names every object once; a second Counter makes the path ambiguous.
    auto& canvas = *Host().App().Scene().Find("Canvas");
    canvas.AddChild("Counter");
    EXPECT_EQ(Run("tap Canvas/Counter"), 1);
    EXPECT_NE(err.str().find("2 objects named 'Counter' below 'Canvas'"), std::string::npos) << err.str();
}

// The whole entry point: the scenario file, its directives, the fresh data folder, the exit code.
class ScenarioEntryPoint : public ::testing::Test {
  protected:
    // Makes the parent folders, replaces any file of that name and returns the full path. The
    // temporary stream closes at the end of its statement, so the text is complete on disk for the
    // run that follows. Tables use this to write the same name again for the next case.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = folder.Join(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
        return path;
    }
    // Goes through the real entry point with the probe's catalogue and builds a host for each
    // call. Unlike the other fixture's Run(), it does not clear out and err; a test that runs
    // several times and reads err empties it itself.
    int Run(HeadlessOptions options) { return RunHeadlessScenario(options, ProbeCatalogue(), out, err); }

    // Scenario and layout files live in folder, apart from data, because a run with freshData
    // empties the data folder.
    testsupport::TempFolder folder, data, assets;
    std::ostringstream out, err;
};

TEST_F(ScenarioEntryPoint, LayoutDirectiveIsRelativeToTheScenarioFile) {
    std::filesystem::create_directories(folder.Join("layouts"));
    std::filesystem::copy_file(std::string(ADDON_TEST_DATA_DIR) + "/layouts/headless_probe.json",
                               folder.Join("layouts/probe.json"));
    // Built by hand instead of with ProbeOptions, which sets a layout file and would thereby
    // override the directive. From scenarios/count.scenario, `../layouts/probe.json` leads to the
    // copy made above.
    HeadlessOptions options;
    options.app.dataDir = data.Path();
    options.app.assetsDir = assets.Path();
    options.scenarioFile =
        Write("scenarios/count.scenario",
              "# layout: ../layouts/probe.json\ntap Canvas/CountButton\nexpect pref count 1\n");
    EXPECT_EQ(Run(options), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

// No nowhere.json exists, so the run can pass only if the directive's file is not needed once the
// option names a layout.
TEST_F(ScenarioEntryPoint, LayoutOptionWinsOverTheDirective) {
    HeadlessOptions options = ProbeOptions(data, assets);
    options.scenarioFile =
        Write("s.scenario", "# layout: nowhere.json\nexpect text Canvas/Counter \"Count 0\"\n");
    EXPECT_EQ(Run(options), 0) << err.str();
}

TEST_F(ScenarioEntryPoint, FreshDataStartsFromAnEmptyFolder) {
    // A store left by an earlier run, with a count that the fresh run must not see.
    std::ofstream(data.Join("prefs.json")) << R"({"count": 4})";
    HeadlessOptions options = ProbeOptions(data, assets);
    options.scenarioFile = Write("s.scenario", "expect no-pref count\n");
    options.freshData = true;
    EXPECT_EQ(Run(options), 0) << err.str();
    // The second run keeps the folder and stores a count for the third to find. The value 1 also
    // confirms that the first run dropped the old 4, from which the tap would have gone on to 5.
    options.freshData = false;
    options.scenarioFile = Write("t.scenario", "tap Canvas/CountButton\n");
    EXPECT_EQ(Run(options), 0) << err.str();
    options.scenarioFile = Write("u.scenario", "expect pref count 1\n");
    EXPECT_EQ(Run(options), 0) << err.str();
}

// `game missing` deletes a folder, so two conditions guard it: the folder lies inside the data
// folder, and this run made it. The table breaks one or the other, and `game installed` does not
// help for a folder outside. The existence checks after the loop matter as much as the messages.
TEST_F(ScenarioEntryPoint, GameMissingDeletesOnlyAGameFolderTheRunMadeInTheDataFolder) {
    testsupport::TempFolder outside;
    const std::string world = outside.Join("MyWorld/level.dat");
    std::filesystem::create_directories(outside.Join("MyWorld"));
    std::ofstream(world) << "a person's world";
    // Made by the test before any run starts, so it lies in the right place but does not count as
    // made by the run.
    std::filesystem::create_directories(data.Join("game"));
    struct Case {
        const char* name;
        std::string gameDir;  // empty: the data folder's own
        const char* scenario;
        int exit;
        const char* message;
    } cases[] = {
        {"a --game-dir outside the data folder", outside.Path(), "game missing\n", 1,
         "it is outside the data folder"},
        {"even after game installed", outside.Path(), "game installed\ngame missing\n", 1,
         "it is outside the data folder"},
        {"a game folder in the data folder the run did not make", "", "game missing\n", 1,
         "this run did not make it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        HeadlessOptions options = ProbeOptions(data, assets);
        options.app.gameDir = c.gameDir;
        options.scenarioFile = Write("s.scenario", c.scenario);
        EXPECT_EQ(Run(options), c.exit);
        EXPECT_NE(err.str().find("refusing to delete the game folder"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    EXPECT_TRUE(std::filesystem::exists(world));
    EXPECT_TRUE(std::filesystem::exists(data.Join("game")));

    // A game folder that the run's own `game installed` made is the run's to delete.
    std::filesystem::remove(data.Join("game"));
    HeadlessOptions options = ProbeOptions(data, assets);
    // The first command makes the folder, the second deletes it, and the third finds none, which
    // is not an error.
    options.scenarioFile = Write("t.scenario", "game installed\ngame missing\ngame missing\n");
    EXPECT_EQ(Run(options), 0) << err.str();
    EXPECT_FALSE(std::filesystem::exists(data.Join("game")));
}

TEST_F(ScenarioEntryPoint, FreshDataEmptiesOnlyAFolderHoldingWhatTheAppWrote) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool emptied;
    } cases[] = {
        {"the app's own files",
         {"prefs.json", "prefs.json.lock", "addons/a.mcpack", "downloads/b.mcpack"},
         true},
        {"a world beside them", {"prefs.json", "MyWorld/level.dat"}, false},
        {"a file of the user's", {"notes.txt"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        for (const auto& file : c.files) {
            std::filesystem::create_directories(std::filesystem::path(folder.Join(file)).parent_path());
            std::ofstream(folder.Join(file)) << "x";
        }
        if (c.emptied) {
            HeadlessHost::EmptyFolder(folder.Path());
            // The folder is left holding the mark and nothing else; the mark is what lets a later
            // run empty it again.
            EXPECT_EQ(folder.Entries(), std::vector<std::string>{HeadlessHost::kFreshDataMark});
        } else {
            try {
                HeadlessHost::EmptyFolder(folder.Path());
                ADD_FAILURE() << "emptied";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("which addon-installer did not write"),
                          std::string::npos)
                    << e.what();
            }
            // The refusal has to come before the first deletion, so even the app's own files must
            // still be there.
            for (const auto& file : c.files) EXPECT_TRUE(std::filesystem::exists(folder.Join(file))) << file;
        }
    }
    // A folder that a fresh run made is marked, and emptied again whatever the app left in it.
    testsupport::TempFolder parent;
    const std::string fresh = parent.Join("fresh");
    // The folder does not exist yet; this call makes it and marks it. A name such as anything.log
    // would be refused in an unmarked folder, but the second call removes it because of the mark.
    HeadlessHost::EmptyFolder(fresh);
    std::ofstream(fresh + "/anything.log") << "x";
    HeadlessHost::EmptyFolder(fresh);
    EXPECT_FALSE(std::filesystem::exists(fresh + "/anything.log"));
}

// Missing files, parse errors, bad layouts and failed expects come from different stages of the
// run, yet the caller sees the same form for each: exit code 1 and one line in err.
TEST_F(ScenarioEntryPoint, EveryKindOfFailureIsOneLineAndExitCodeOne) {
    struct Case {
        const char* name;
        const char* scenario;  // null: the scenario file is missing
        const char* layout;    // null: the probe layout
        const char* message;
    } cases[] = {
        {"missing scenario file", nullptr, nullptr, "cannot open the scenario file"},
        {"parse error", "frames 1\nfrobnicate\n", nullptr,
         "s.scenario:2: frobnicate: unknown command 'frobnicate'"},
        {"unusable layout", "frames 1\n",
         "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Nope\" } ] } ] }", "bad.json"},
        {"failed expect", "frames 1\nexpect sounds 3\n", nullptr,
         "s.scenario:2: expect sounds 3: 0 sounds were played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessOptions options = ProbeOptions(data, assets);
        options.scenarioFile = c.scenario ? Write("s.scenario", c.scenario) : folder.Join("none.scenario");
        if (c.layout) options.app.layoutFile = Write("bad.json", c.layout);
        err.str("");
        EXPECT_EQ(Run(options), 1);
        std::string message = err.str();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // Needed before the next check: for an empty message find gives npos, and size() - 1 wraps
        // round to that same value, so the comparison would hold with nothing printed.
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
    // A data folder that cannot be made is the folder the line names, not one made inside it.
    HeadlessOptions options = ProbeOptions(data, assets);
    options.scenarioFile = Write("s.scenario", "frames 1\n");
    // Names a regular file, so no directory can be made at this path. The whole line is compared
    // below, which shows that the message names this path and not a subfolder.
    options.app.dataDir = Write("a-file", "");
    err.str("");
    EXPECT_EQ(Run(options), 1);
    EXPECT_EQ(err.str(), "cannot create directory '" + options.app.dataDir + "': Not a directory\n");
}

// The two runs share one process-wide log. The first has an `expect log`, so its lines are kept
// and can still be read after the run. The second has taps alone, and afterwards the log is empty,
// without even the lines of the first. Capture is switched back on at the end, or later tests that
// look at the log would find nothing.
TEST_F(ScenarioEntryPoint, KeepsTheLogsLinesOnlyWhenTheScenarioReadsThem) {
    HeadlessOptions options = ProbeOptions(data, assets);
    options.scenarioFile =
        Write("reads.scenario", "tap Canvas/CountButton\nexpect log \"probe: counted 1\"\n");
    EXPECT_EQ(Run(options), 0) << err.str();
    EXPECT_FALSE(engine::Log::Lines().empty());

    options.scenarioFile = Write("blind.scenario", "tap Canvas/CountButton\ntap Canvas/CountButton\n");
    EXPECT_EQ(Run(options), 0) << err.str();
    EXPECT_TRUE(engine::Log::Lines().empty()) << "a run that never reads the log keeps none of it";
    EXPECT_TRUE(engine::Log::Capturing()) << "the capture is on again for whatever comes next";
}

TEST_F(ScenarioEntryPoint, ExampleScenarioPassesOnTheExampleLayout) {
    HeadlessOptions options;
    options.app.dataDir = data.Path();
    options.app.assetsDir = assets.Path();
    options.freshData = true;
    options.scenarioFile = std::string(ADDON_SOURCE_DIR) + "/tests/scenarios/example.scenario";
    // Called directly because Run() passes the probe's catalogue. The function here registers no
    // components, so the example layout has to manage with the types known without an app.
    EXPECT_EQ(RunHeadlessScenario(
                  options, [](layout::ComponentRegistry&) {}, out, err),
              0)
        << err.str();
}

}  // namespace
}  // namespace headless
