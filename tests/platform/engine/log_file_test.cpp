/*
 * Exercises run log files on a real temporary folder: how old runs are renamed and dropped, the
 * size cap, attaching a file to the process-wide Log, and the default folder. Some tests write
 * straight to a LogFile; others log through Log while a ScopedLogFile is alive, then reread the
 * file from disk. Log is shared by the whole process, so the tests that use it hold a LogGuard and
 * clear the capture before counting lines.
 */
#include "platform/engine/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "support/temp_folder.h"

namespace {

using engine::Log;
using engine::LogFile;
using engine::LogLevel;
using testsupport::TempFolder;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Leaves the process-wide log as the other tests expect it: no file, the usual terminal level.
struct LogGuard {
    // Runs even when an ASSERT leaves the test early. It does not remove a sink set with SetSink,
    // so a test that sets one has to take it away itself.
    ~LogGuard() {
        Log::SetFileSink(nullptr);
        Log::SetSinkLevel(LogLevel::Error);
        Log::Clear();
    }
};

TEST(LogFile, KeepsOnlyTheLastRunsNewestUnderThePlainName) {
    TempFolder folder;
    for (int run = 1; run <= 7; ++run) {
        // Each pass destroys its LogFile before the next is made, so every pass counts as a run of
        // its own. With three kept, runs 1 to 4 are gone after the seventh.
        LogFile file(folder.Path(), "test", {.keepRuns = 3});
        file.Write({LogLevel::Info, "run " + std::to_string(run)});
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"addon-installer.1.log", "addon-installer.2.log",
                                                          "addon-installer.log"}));
    struct Case {
        const char* name;
        const char* run;
    } cases[] = {{"addon-installer.log", "[info] run 7"},
                 {"addon-installer.1.log", "[info] run 6"},
                 {"addon-installer.2.log", "[info] run 5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = LinesOf(folder.Join(c.name));
        // An ASSERT, because the checks below index both lines: the header and the one line the
        // run wrote.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("test, run started ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], c.run);
    }
}

TEST(LogFile, StopsAtItsCapAndSaysSo) {
    TempFolder folder;
    const std::string line(40, 'x');
    {
        // Each written line takes 51 bytes: "[warning] " is 10, the text 40, the newline 1. Seven
        // make 357 and eight make 408, so at most seven of the hundred fit under 400.
        LogFile file(folder.Path(), "test", {.keepRuns = 2, .maxBytes = 400});
        for (int i = 0; i < 100; ++i) file.Write({LogLevel::Warning, line});
    }
    const auto lines = LinesOf(folder.Join(LogFile::kFileName));
    ASSERT_GE(lines.size(), 3u);
    // Leaves out the header in front and the note at the end; each line between must be whole.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "[warning] " + line);
    EXPECT_NE(lines.back().find("the log file is full (400 bytes)"), std::string::npos) << lines.back();
    // Whole lines only, up to the cap, and then the one note.
    EXPECT_LE(ReadText(folder.Join(LogFile::kFileName)).size(), 400u + lines.back().size() + 1);
}

TEST(ScopedLogFile, TakesEveryLineUnchangedWhateverTheTerminalShows) {
    LogGuard guard;
    TempFolder folder;
    Log::Clear();
    Log::SetSinkLevel(LogLevel::Error);
    std::vector<std::string> terminal;
    Log::SetSink([&terminal](const engine::LogLine& line) { terminal.push_back(line.text); });
    std::string path;
    {
        // The inner scope ends the attachment, so "after the run" reaches the capture but not the
        // file. The path is copied out because the object is gone by the time the file is read.
        engine::ScopedLogFile file(folder.Join("state/addon-installer"));
        path = file.Path();
        Log::Info("ADM INIT -> Sandbox: ready");
        Log::Warning("LOAD REWARDED");
        Log::Error("Pack file not found");
    }
    Log::Warning("after the run");
    // The sink holds a reference to the local vector, so it is removed before the ASSERT below can
    // leave the test.
    Log::SetSink(nullptr);

    ASSERT_EQ(path, folder.Join("state/addon-installer/addon-installer.log"));
    const auto lines = LinesOf(path);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"[info] ADM INIT -> Sandbox: ready", "[warning] LOAD REWARDED",
                                        "[error] Pack file not found"}));
    EXPECT_EQ(terminal, std::vector<std::string>{"Pack file not found"});
    EXPECT_EQ(Log::Lines().size(), 4u);  // the capture that scenarios read keeps everything
}

TEST(ScopedLogFile, AnUnusableFolderCostsOneErrorLineAndNoFile) {
    LogGuard guard;
    TempFolder folder;
    // The temporary stream closes at the end of this statement, so a plain file already stands
    // where a folder would be needed.
    std::ofstream(folder.Join("not-a-folder")) << "a file";
    Log::SetSink(nullptr);
    Log::Clear();
    engine::ScopedLogFile file(folder.Join("not-a-folder/addon-installer"));
    EXPECT_EQ(file.Path(), "");
    const auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("not-a-folder"), std::string::npos) << lines[0].text;
    Log::Info("goes on");  // nothing attached: no file, no crash
}

TEST(LogFile, DefaultFolderFollowsTheStateHome) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. Afterwards
    // savedState only tells unset from empty.
    const std::string state = savedState ? savedState : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_STATE_HOME", "/state", 1);
    EXPECT_EQ(LogFile::DefaultFolder(), "/state/addon-installer");
    // An empty value counts as not set, so the folder is built from HOME.
    setenv("XDG_STATE_HOME", "", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(LogFile::DefaultFolder(), "/home/u/.local/state/addon-installer");
    if (savedState)
        setenv("XDG_STATE_HOME", state.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    setenv("HOME", home.c_str(), 1);
}

}  // namespace
