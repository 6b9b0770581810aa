// An install killed half-way through its copy, for real: the program is stopped with SIGKILL while
// the staged copy is being written, and the next start of the program removes what it left, with
// the other leftovers of earlier installs, and nothing that is not one of them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "jvm/jvm_test_support.h"

// Starts the real program twice as a child process on one shared set of folders. The first run is
// watched through inotify and killed as soon as its temporary file appears. The test then plants
// backdated leftovers beside files that belong to the user, and lets the second run finish. What
// counts is the number of removals in that run's log and the exact contents of the three folders
// afterwards. Several asserts in between make sure the kill really landed during the copy, since
// the rest would prove nothing otherwise.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using jvmtest::Listing;
using namespace std::chrono_literals;

constexpr const char* kPack = "glow_ore_highlights.mcpack";  // mod 0 of the spine layout
// Gives the planted leftovers a well-formed UUID in their names.
constexpr const char* kUuid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Returns the child's process id, or -1 if it could not be started. Both output streams of the
// child go to the given file.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> all = {ADDON_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change or go away before the
    // spawn. The list has to end with a null pointer.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open: descriptor 1 must already be the log file when descriptor 2 is made a
    // copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = -1;
    const int error = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error as a number, and the child id has no dependable value after a
    // failure.
    return error == 0 ? child : -1;
}

int Wait(pid_t child) {
    int status = 0;
    // A signal can interrupt the wait, so it is tried again on EINTR. The raw status is returned
    // for callers to take apart with the W macros.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

class KilledInstall : public ::testing::Test {
public:
    KilledInstall() {
        // A pack large enough that its write takes a while; staging copies bytes, whatever they are.
        fs::create_directories(assets / "addons");
        std::ofstream pack(assets / "addons" / kPack, std::ios::binary);
        // A fixed seed gives the same pack on every run.
        std::mt19937 random(7);
        std::string chunk(1 << 20, '\0');
        // 48 chunks of 1,048,576 bytes make 50,331,648 bytes, which leaves time to send the kill
        // in the middle of the write.
        for (int mb = 0; mb < 48; ++mb) {
            for (char& c : chunk) c = static_cast<char>(random());
            pack.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
        // The folder has to exist before the first run, because inotify can only watch a path that
        // is there.
        fs::create_directories(data / "addons");
        fs::create_directories(game / "resource_packs");
        fs::create_directories(downloads);
    }

    std::vector<std::string> Options() const {
        return {"--assets",    assets.string(),   "--layout",   ADDON_TEST_DATA_DIR "/layouts/spine.json",
                "--data",      data.string(),     "--game-dir", game.string(),
                "--downloads", downloads.string()};
    }

    jvmtest::TempDir root;
    fs::path assets = root.Path() / "assets";
    fs::path data = root.Path() / "data";
    fs::path game = root.Path() / "game";
    fs::path downloads = root.Path() / "downloads";
};

// Starts an automatic install and kills it with SIGKILL as soon as its staged copy appears. On a
// busy machine the copy may be done before the kill lands; then the run does not count (the caller
// tries again) and what it left is cleared. The temporary's name when the kill came mid-copy.
std::string KilledDuringItsCopy(const KilledInstall& test, std::string& why) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, (test.data / "addons").c_str(), IN_CREATE) < 0) {
        why = "inotify is not available";
        if (watch >= 0) ::close(watch);
        return {};
    }
    std::vector<std::string> first = {"install", "0"};
    const auto options = test.Options();
    first.insert(first.end(), options.begin(), options.end());
    const pid_t child = Start(first, test.root.Path() / "first.log");
    if (child <= 0) {
        why = "the program could not be started";
        ::close(watch);
        return {};
    }
    std::string temporary;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (temporary.empty() && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        alignas(inotify_event) char buffer[4096];
        const ssize_t length = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const std::string name = event->len > 0 ? event->name : "";
            if (name.find(".tmp-") != std::string::npos) temporary = name;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    if (!temporary.empty()) ::kill(child, SIGKILL);
    const int status = Wait(child);
    if (temporary.empty()) {
        why = "the install never began its copy: " + jvmtest::ReadBytes(test.root.Path() / "first.log");
        return {};
    }
    // A copy whose bytes were all written (the kill came while it was being flushed or renamed) is
    // not the half-way kill this is about.
    const fs::path written = test.data / "addons" / temporary;
    std::error_code sizeError;
    const auto size = fs::file_size(written, sizeError);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL || sizeError ||
        size >= fs::file_size(test.assets / "addons" / kPack)) {
        why = "the kill came after the copy was done";
        for (const fs::path& folder : {test.data / "addons", test.game / "resource_packs"})
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
        return {};
    }
    return temporary;
}

TEST_F(KilledInstall, TheNextStartRemovesWhatAKilledInstallLeft) {
    // The first install is killed while the staged copy is being written.
    std::string temporary, why;
    for (int attempt = 0; attempt < 8 && temporary.empty(); ++attempt)
        temporary = KilledDuringItsCopy(*this, why);
    ASSERT_FALSE(temporary.empty()) << why << " (eight times)";
    EXPECT_LT(fs::file_size(data / "addons" / temporary), fs::file_size(assets / "addons" / kPack));
    EXPECT_FALSE(fs::exists(data / "addons" / kPack));

    // Leftovers of other earlier installs, and things that only look like them.
    const auto earlier = fs::file_time_type::clock::now() - 1h;
    const fs::path halfSaved = downloads / (std::string(".mcplugin-") + kUuid + ".part");
    const fs::path halfUnpacked = game / "resource_packs" / (std::string(".mcplugin-") + kUuid + ".part");
    jvmtest::WriteBytes(halfSaved, "half a pack");
    fs::create_directories(halfUnpacked / "textures");
    jvmtest::WriteBytes(halfUnpacked / "manifest.json", "{");
    fs::last_write_time(halfSaved, earlier);
    fs::last_write_time(halfUnpacked, earlier);
    jvmtest::WriteBytes(downloads / "notes.txt", "the user's");
    fs::create_directories(game / "resource_packs" / "my_pack");

    // The next start (a manual install, which stages and saves anew) leaves nothing partial. It
    // knows its own start to a clock tick, rounded down, and keeps what changed after that: a start
    // within a tick of the killed copy's last write would rightly keep it. Users do not restart
    // that fast; the test waits for two ticks to go by.
    const auto tick = std::chrono::duration_cast<fs::file_time_type::duration>(
        std::chrono::duration<double>(1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK))));
    const auto lastWrite = fs::last_write_time(data / "addons" / temporary);
    while (fs::file_time_type::clock::now() < lastWrite + 2 * tick) std::this_thread::sleep_for(1ms);
    const auto options = Options();
    std::vector<std::string> next = {"install", "0", "--manual", "-v"};
    next.insert(next.end(), options.begin(), options.end());
    const pid_t second = Start(next, root.Path() / "next.log");
    ASSERT_GT(second, 0);
    const int nextStatus = Wait(second);
    const std::string log = jvmtest::ReadBytes(root.Path() / "next.log");
    EXPECT_TRUE(WIFEXITED(nextStatus) && WEXITSTATUS(nextStatus) == 0) << log;
    EXPECT_NE(log.find("Removed 3 leftover temporary files of earlier installs"), std::string::npos) << log;
    EXPECT_EQ(Listing(data / "addons"), std::vector<std::string>{kPack});
    EXPECT_EQ(Listing(downloads), (std::vector<std::string>{"Glow Ore Highlights.mcpack", "notes.txt"}));
    EXPECT_EQ(Listing(game / "resource_packs"), std::vector<std::string>{"my_pack"});
}

}  // namespace
