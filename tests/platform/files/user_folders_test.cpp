/*
 * Checks how the download folder is chosen from environment variables and the user-dirs.dirs file
 * under the home folder's .config. The tests pass in their own environment and a temporary home,
 * so the variables and files of the real user play no part. One test goes through the order of the
 * sources, the other puts something unusable at the file's path and expects the default folder and
 * a single logged warning.
 */
#include "platform/files/user_folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>

#include "platform/engine/log.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::UserFolders::DefaultDownloadDir;

// An environment of the given variables only.
platform::UserFolders::Environment Env(std::map<std::string, std::string> vars) {
    // The map is moved into the returned function, which therefore stays valid after Env returns,
    // also on another thread. A name not in the map gives nullopt, so an unset variable stays
    // distinct from an empty one.
    return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
        const auto found = vars.find(name);
        if (found == vars.end()) return std::nullopt;
        return found->second;
    };
}

TEST(UserFolders, TheDownloadFolderComesFromTheEnvironmentThenUserDirsThenTheDefault) {
    testsupport::TempFolder home;
    fs::create_directories(home.Join(".config"));
    const std::string userDirs = home.Join(".config/user-dirs.dirs");
    struct Case {
        const char* name;
        std::map<std::string, std::string> vars;
        const char* userDirsText;  // nullptr: no file
        std::string expected;
    } cases[] = {
        {"no file", {{"HOME", home.Path()}}, nullptr, home.Join("Downloads")},
        {"the file's entry",
         {{"HOME", home.Path()}},
         "# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n",
         home.Join("Fetched")},
        {"an absolute entry, quoted with an escape",
         {{"HOME", home.Path()}},
         "XDG_DOWNLOAD_DIR=\"/srv/my \\\"files\\\"\"\n",
         "/srv/my \"files\""},
        {"an entry that is neither $HOME nor absolute",
         {{"HOME", home.Path()}},
         "XDG_DOWNLOAD_DIR=\"Fetched\"\n",
         home.Join("Downloads")},
        {"the environment first",
         {{"HOME", home.Path()}, {"XDG_DOWNLOAD_DIR", "/elsewhere"}},
         "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n",
         "/elsewhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one home, so the file of the previous case has to go first; removing a
        // file that is not there is no error.
        fs::remove(userDirs);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the lookup reads it.
        if (c.userDirsText != nullptr) std::ofstream(userDirs) << c.userDirsText;
        EXPECT_EQ(DefaultDownloadDir(Env(c.vars)), c.expected);
    }
}

// A pipe, a device or a huge file at user-dirs.dirs: the default folder at once, and a warning that says
// why (before, a pipe held every start in its open, and a link to /dev/zero read until memory ran out).
// A reader that does wait is set free by a writer that opens the pipe and closes it, so the test fails
// instead of hanging.
TEST(UserFolders, AUserDirsFileThatIsNoneGivesTheDefaultAtOnceWithAWarning) {
    struct Kind {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* why;
    } kinds[] = {
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is a named pipe, not a regular file"},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "it is a character device, not a regular file"},
        {"over the limit",
         [](const std::string& p) {
             // The valid entry comes first on purpose: a reader that cut the file at 1024 bytes
             // and parsed the rest would answer Fetched instead of Downloads.
             std::ofstream(p) << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n" << std::string(2000, '#');
         },
         "it is larger than 1 KiB, the limit for this file"},
        {"folder", [](const std::string& p) { fs::create_directory(p); },
         "it is a folder, not a regular file"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        testsupport::TempFolder home;
        fs::create_directories(home.Join(".config"));
        const std::string userDirs = home.Join(".config/user-dirs.dirs");
        kind.make(userDirs);
        engine::Log::Clear();
        // The lookup runs on its own thread so that this one can time it. The future's destructor
        // would also wait for that thread, so giving up on a blocked reader means releasing it
        // first.
        auto found = std::async(std::launch::async, [&] {
            return DefaultDownloadDir(Env({{"HOME", home.Path()}}), 1024);
        });
        if (found.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the reader waits in the open";
            ::close(::open(userDirs.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_EQ(found.get(), home.Join("Downloads"));
        // Read only after get() has returned, when the lookup can no longer be writing to the log.
        const auto& lines = engine::Log::Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(lines[0].text.find(userDirs), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(kind.why), std::string::npos) << lines[0].text;
    }
}

}  // namespace
