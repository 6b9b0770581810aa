#include "install/install_leftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "install/game_pack_scan.h"
#include "install/pack_manifest.h"
#include "platform/files/file_system.h"

namespace install {
namespace {

namespace fs = std::filesystem;

// The process's own start, taken while the program loads: the fallback where /proc cannot tell it.
const fs::file_time_type kLoadedAt = fs::file_time_type::clock::now();

bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

bool IsPluginName(const std::string& name, std::string_view suffix) {
    constexpr std::string_view prefix = ".mcplugin-";
    return name.size() == prefix.size() + 36 + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix) && IsUuid(std::string_view(name).substr(prefix.size(), 36));
}

// ".mcplugin-<uuid>.part": the companion plugin's work in progress (a file when saving, a folder when
// importing).
bool IsPluginPart(const std::string& name) {
    return IsPluginName(name, ".part");
}

// ".mcplugin-<uuid>.old": an installed pack that the importer moved aside while its replacement was
// put in place and read back, removed by the importer once the replacement held.
bool IsPluginAside(const std::string& name) {
    return IsPluginName(name, ".old");
}

// "<pack>.tmp-<pid>-<n>": a staging write (FileSystem::WriteAllBytes); its writer's pid is in the name.
bool IsDeadStagingTemporary(const std::string& name) {
    const auto at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return false;
    const std::string_view rest = std::string_view(name).substr(at + 5);
    pid_t writer = 0;
    const auto [next, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), writer);
    if (parsed != std::errc() || writer <= 0 || next == rest.data() + rest.size() || *next != '-')
        return false;
    std::size_t counter = 0;
    const auto [end, counted] = std::from_chars(next + 1, rest.data() + rest.size(), counter);
    if (counted != std::errc() || end != rest.data() + rest.size()) return false;
    return ::kill(writer, 0) != 0 && errno == ESRCH;
}

// Removes the entries of `folder` that `stale(path, name)` picks: a folder with all it holds.
template <class Stale>
std::size_t RemoveIn(const std::string& folder, Stale stale) {
    if (folder.empty()) return 0;
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!stale(it->path(), it->path().filename().string())) continue;
        std::error_code removeError;
        if (fs::remove_all(it->path(), removeError) != static_cast<std::uintmax_t>(-1) && !removeError)
            ++removed;
    }
    return removed;
}

// An entry of that kind (never a link) whose content last changed before `before`.
bool ChangedBefore(const fs::path& path, fs::file_type kind, fs::file_time_type before) {
    std::error_code error;
    if (fs::symlink_status(path, error).type() != kind || error) return false;
    const auto changed = fs::last_write_time(path, error);
    return !error && changed < before;
}

// When the entry itself last changed (its status: a rename counts), on the file-system clock.
std::optional<fs::file_time_type> StatusChangeTime(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    using namespace std::chrono;
    const auto changed = system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(info.st_ctim.tv_sec) + nanoseconds(info.st_ctim.tv_nsec)));
    return fs::file_time_type::clock::from_sys(changed);
}

// A moved-aside copy that a killed import left is only space once the game holds its pack again under
// a name of its own (the replacement was put in place), and is already broken once its manifest is
// gone (its removal had begun). One that may hold the only copy of its pack, or that cannot be read,
// stays. Only copies moved aside a minute before `before` are judged: an import under way in another
// process keeps its own for the moments of its read-back, and may still put it back. `game` is the
// game's scan, made by the first copy that needs it.
bool IsStaleAside(const fs::path& aside, const std::string& gameDir, fs::file_time_type before,
                  std::optional<GameScan>& game) {
    constexpr auto kUnderWay = std::chrono::minutes(1);
    std::error_code error;
    if (fs::symlink_status(aside, error).type() != fs::file_type::directory || error) return false;
    const auto changed = StatusChangeTime(aside);
    if (!changed || *changed >= before - kUnderWay) return false;
    const fs::path manifest = aside / "manifest.json";
    if (fs::symlink_status(manifest, error).type() == fs::file_type::not_found) return true;
    try {
        const PackIdentity pack = ParseManifestIdentity(
            platform::FileSystem::ReadAllText(manifest.string(), GameScanLimits{}.maxManifestBytes,
                                              platform::FileSystem::Links::Refuse),
            manifest.string());
        if (!game) game = ScanGamePacks(gameDir);
        const PackStatus held = StatusIn(*game, pack);
        return held == PackStatus::Installed || held == PackStatus::UpdateAvailable;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::size_t RemoveInstallLeftovers(const LeftoverFolders& folders, fs::file_time_type before) {
    std::size_t removed =
        RemoveIn(folders.addonsDir, [before](const fs::path& path, const std::string& name) {
            return IsDeadStagingTemporary(name) && ChangedBefore(path, fs::file_type::regular, before);
        });
    removed += RemoveIn(folders.downloadDir, [before](const fs::path& path, const std::string& name) {
        return IsPluginPart(name) && ChangedBefore(path, fs::file_type::regular, before);
    });
    if (!folders.gameDataDir.empty()) {
        const fs::path game(folders.gameDataDir);
        std::optional<GameScan> scan;
        for (const fs::path& kind : {game, game / "resource_packs", game / "behavior_packs"}) {
            removed += RemoveIn(kind.string(), [&](const fs::path& path, const std::string& name) {
                if (IsPluginPart(name)) return ChangedBefore(path, fs::file_type::directory, before);
                return IsPluginAside(name) && IsStaleAside(path, folders.gameDataDir, before, scan);
            });
        }
    }
    return removed;
}

// /proc/self/stat gives the start in clock ticks since boot; the boot clock ties it to the real clock.
fs::file_time_type ProcessStartTime() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the command name may hold spaces and parentheses
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec boot{}, real{};
    if (close == std::string::npos || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0 ||
        ::clock_gettime(CLOCK_REALTIME, &real) != 0)
        return kLoadedAt;
    // Fields after the name: state is field 3, starttime field 22.
    std::size_t field = 2, at = close + 1;
    unsigned long long startTicks = 0;
    while (at < text.size() && field < 22) {
        while (at < text.size() && text[at] == ' ') ++at;
        const auto next = text.find(' ', at);
        ++field;
        if (field == 22) {
            const auto [ptr, parsed] = std::from_chars(
                text.data() + at, text.data() + (next == std::string::npos ? text.size() : next), startTicks);
            if (parsed != std::errc()) return kLoadedAt;
            (void)ptr;
            break;
        }
        if (next == std::string::npos) return kLoadedAt;
        at = next;
    }
    if (field != 22) return kLoadedAt;
    using namespace std::chrono;
    const auto sinceBoot = seconds(boot.tv_sec) + nanoseconds(boot.tv_nsec);
    const auto startedAfterBoot = duration_cast<nanoseconds>(
        duration<double>(static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond)));
    const auto realNow = system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(real.tv_sec) + nanoseconds(real.tv_nsec)));
    const auto started = realNow - duration_cast<system_clock::duration>(sinceBoot - startedAfterBoot);
    const auto start = fs::file_time_type::clock::from_sys(started);
    // The tick count is rounded down, so this is at most one tick early: never later than the load.
    return start < kLoadedAt ? start : kLoadedAt;
}

}  // namespace install
