/*
 * Runs SystemOpener with small shell scripts as its programs and checks what they received, what
 * the callback was told and what was logged. The fixture writes the scripts to a temporary folder,
 * and each test passes their paths in as the commands for addresses and for files. Programs run on
 * their own and may answer from another thread, so the tests poll with WaitFor before they look at
 * a record, a late log line or an ending.
 */
#include "platform/files/system_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace {

using platform::OpenOutcome;
using platform::SystemOpener;
using platform::SystemOpenerSettings;

// What a file opening answered, from whichever thread it answered on.
class Endings {
public:
    // The callback holds a bare pointer to this object, so an Endings must outlive any opening
    // that can still answer. The tests declare it before the opener, which is therefore destroyed
    // first.
    platform::OpenCallback Callback() {
        return [this](const OpenOutcome& outcome) {
            std::lock_guard lock(mutex_);
            all_.push_back(outcome);
        };
    }
    int Count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(all_.size());
    }
    // Throws when nothing has been answered yet, so wait for Count() to reach 1 first. The outcome
    // is returned as a copy, which stays usable after the lock is released.
    OpenOutcome First() const {
        std::lock_guard lock(mutex_);
        return all_.at(0);
    }

private:
    mutable std::mutex mutex_;
    std::vector<OpenOutcome> all_;
};

// Looks for a fragment in the lines of exactly this level; a warning does not satisfy a search for
// an error. It looks once and does not wait, so wrap it in WaitFor when the line is only written
// after a program has ended.
bool Logged(engine::LogLevel level, const std::string& part) {
    for (const auto& line : engine::Log::Lines()) {
        if (line.level == level && line.text.find(part) != std::string::npos) return true;
    }
    return false;
}

// A stand-in for xdg-open: records each argument it receives (NUL-separated) in a file named by its
// first argument, then renames it into place so the test never reads half a record.
class SystemOpenerTest : public ::testing::Test {
  protected:
    SystemOpenerTest() {
        // The log is reached through static calls and shared by the tests in this process; a line
        // left by an earlier one could satisfy Logged here.
        engine::Log::Clear();
        // The output name is part of the configured command, and shift drops it, so "$@" holds
        // only what the opener appended. printf repeats its format for each argument. An argument
        // cannot contain a NUL, so spaces, quotes and line breaks inside one survive the record.
        WriteScript("record",
                    "#!/bin/sh\nout=\"$1\"; shift\nprintf '%s\\0' \"$@\" > \"$out.part\" && mv \"$out.part\" "
                    "\"$out\"\n");
        WriteScript("fail", "#!/bin/sh\nexit 3\n");
    }

    void WriteScript(const std::string& name, const std::string& text) {
        const std::string path = folder.Join(name);
        // The temporary stream closes at the end of this statement. The script must be complete
        // and closed before it runs, since Linux refuses to execute a file that is still open for
        // writing.
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0755);
    }

    std::vector<std::string> Recorded(const std::string& out) {
        // The placeholder makes a program that never ran show up as a readable mismatch in the
        // caller's comparison.
        if (!testsupport::WaitFor([&] { return std::filesystem::exists(out); })) return {"<never started>"};
        std::ifstream file(out, std::ios::binary);
        std::vector<std::string> arguments;
        // Each argument is followed by a NUL, so a record of two arguments splits into exactly two
        // items, with no extra one at the end.
        for (std::string item; std::getline(file, item, '\0');) arguments.push_back(item);
        return arguments;
    }

    testsupport::TempFolder folder;
};

TEST_F(SystemOpenerTest, ArgumentsArriveVerbatimWithoutAShell) {
    const std::string addressOut = folder.Join("address.out");
    const std::string fileOut = folder.Join("file.out");
    // The first list is the command for addresses, the second the one for files. The opener adds
    // the thing to open as the last argument.
    SystemOpener opener({{folder.Join("record"), addressOut}, {folder.Join("record"), fileOut}});
    // A shell would split this text at the blanks and the &, and would run the touch commands
    // after the semicolon, in $() and in the backticks. Arriving as one unchanged argument shows
    // that no shell read it.
    const std::string address =
        "https://example.org/a b?q='x'\"y\";touch pwned;$(touch pwned2)`touch pwned3`&|*";
    const std::string file = folder.Join("my pack; $(id) 'x'.mcpack");

    opener.OpenAddress(address);
    opener.OpenFile(file, nullptr);

    EXPECT_EQ(Recorded(addressOut), std::vector<std::string>{address});
    EXPECT_EQ(Recorded(fileOut), std::vector<std::string>{file});
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder.Join("pwned")));
}

TEST_F(SystemOpenerTest, RelativeFilePathsAreMadeAbsolute) {
    const std::string out = folder.Join("file.out");
    SystemOpener opener({{}, {folder.Join("record"), out}});
    // Once absolute, the path starts with a slash, so the program cannot take the leading dash for
    // an option.
    opener.OpenFile("-addons/x.mcpack", nullptr);
    EXPECT_EQ(Recorded(out),
              std::vector<std::string>{std::filesystem::current_path().string() + "/-addons/x.mcpack"});
}

TEST_F(SystemOpenerTest, AddressesThatLookLikeOptionsAreRefused) {
    const std::string out = folder.Join("address.out");
    SystemOpener opener({{folder.Join("record"), out}, {}});
    opener.OpenAddress("--help");
    opener.OpenAddress("");
    // The accepted address gives Recorded a file to wait for; the two refused ones leave only
    // their log lines.
    opener.OpenAddress("https://example.org/");

    EXPECT_EQ(Recorded(out), std::vector<std::string>{"https://example.org/"});
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "refusing to open address '--help'"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "refusing to open an empty address"));
}

TEST_F(SystemOpenerTest, AProgramThatCannotStartIsLoggedNotThrown) {
    struct Case {
        const char* name;
        std::vector<std::string> command;
        std::string logged;
    };
    const Case cases[] = {
        {"not on PATH",
         {"addon-installer-no-such-opener"},
         "cannot start 'addon-installer-no-such-opener' to open 'https://example.org/': No such file or "
         "directory"},
        {"missing path", {folder.Join("absent")}, "cannot start '" + folder.Join("absent") + "'"},
        {"not executable", {folder.Join("record.out")}, "cannot start '" + folder.Join("record.out") + "'"},
        {"empty command", {}, "no command is configured"},
    };
    // This file exists but has no execute permission, which sets the case apart from the missing
    // path. The cases hold only its name, so creating it here, before the loop, is early enough.
    std::ofstream(folder.Join("record.out")) << "plain text";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        SystemOpener opener({c.command, c.command});
        EXPECT_NO_THROW(opener.OpenAddress("https://example.org/"));
        // Checked without waiting: a failed start has to be in the log by the time OpenAddress
        // returns.
        EXPECT_TRUE(Logged(engine::LogLevel::Error, c.logged));
    }
}

// The endings a file's opener reports, each learnt from the program itself. The grace time is far
// away, so each program ends well within it.
TEST_F(SystemOpenerTest, AFileOpeningEndsWithTheProgramsOutcome) {
    WriteScript("ok", "#!/bin/sh\nexit 0\n");
    WriteScript("four", "#!/bin/sh\nexit 4\n");
    // $$ is the script's own process id, so it dies by signal 9 and never returns an exit status.
    // The opener words the two endings differently.
    WriteScript("killed", "#!/bin/sh\nkill -9 $$\n");
    struct Case {
        const char* name;
        std::vector<std::string> command;
        OpenOutcome::Kind kind;
        std::string detail;
    };
    const std::string pack = folder.Join("x.mcpack");
    const Case cases[] = {
        {"exit 0", {folder.Join("ok")}, OpenOutcome::Kind::Opened, ""},
        {"exit 4",
         {folder.Join("four")},
         OpenOutcome::Kind::Failed,
         "'" + folder.Join("four") + "' exited with status 4 for '" + pack + "'"},
        {"a signal",
         {folder.Join("killed")},
         OpenOutcome::Kind::Failed,
         "'" + folder.Join("killed") + "' was ended by signal 9 for '" + pack + "'"},
        {"not on PATH",
         {"addon-installer-no-such-opener"},
         OpenOutcome::Kind::Failed,
         "cannot start 'addon-installer-no-such-opener' to open '" + pack + "': No such file or directory"},
        {"no command", {}, OpenOutcome::Kind::Failed, "cannot open '" + pack + "': no command is configured"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        Endings endings;
        SystemOpener opener({{}, c.command, 3600});
        opener.OpenFile(pack, endings.Callback());
        ASSERT_TRUE(testsupport::WaitFor([&] { return endings.Count() == 1; }));
        const OpenOutcome ending = endings.First();
        EXPECT_EQ(ending.kind, c.kind);
        EXPECT_EQ(ending.detail, c.detail);
        // A failure is the caller's to call an error: the opener only warns.
        EXPECT_FALSE(Logged(engine::LogLevel::Error, ""));
        if (c.kind == OpenOutcome::Kind::Failed) {
            EXPECT_TRUE(Logged(engine::LogLevel::Warning, c.detail));
        }
    }
}

// A program still running when the grace time is over has the file: that is the answer, given once,
// and the program is still reaped (and its late failure logged) when it ends.
TEST_F(SystemOpenerTest, AProgramStillRunningAfterTheGraceTimeHasTheFile) {
    // The script loops until this file appears, so the test decides when the program ends. With a
    // grace time of 0 the answer is due while the script is still looping; only then is the file
    // written, which lets it exit with status 5.
    const std::string release = folder.Join("release");
    WriteScript("wait", "#!/bin/sh\nwhile [ ! -e '" + release + "' ]; do sleep 0.01; done\nexit 5\n");
    Endings endings;
    SystemOpener opener({{}, {folder.Join("wait")}, 0});
    opener.OpenFile(folder.Join("x.mcpack"), endings.Callback());
    ASSERT_TRUE(testsupport::WaitFor([&] { return endings.Count() == 1; }));
    EXPECT_EQ(endings.First().kind, OpenOutcome::Kind::HandedOver);
    std::ofstream(release) << "go";
    EXPECT_TRUE(
        testsupport::WaitFor([] { return Logged(engine::LogLevel::Warning, "exited with status 5 for '"); }));
    EXPECT_EQ(endings.Count(), 1);
}

TEST_F(SystemOpenerTest, AFailingAddressProgramIsReapedAndItsStatusLogged) {
    SystemOpener opener({{folder.Join("fail")}, {}});
    // An address opening takes no callback, so the log is where its failure can be seen.
    opener.OpenAddress("https://example.org/");
    EXPECT_TRUE(
        testsupport::WaitFor([] { return Logged(engine::LogLevel::Warning, "exited with status 3 for '"); }));
}

}  // namespace
