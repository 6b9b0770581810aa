#include "install/install_leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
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

// ".mcplugin-<uuid>.aside": a folder in which the importer keeps the earlier copy of an installed pack,
// under the name of the pack's folder, while its replacement is put in place and read back; removed by
// the importer once the replacement held, or emptied when its undo put the copy back.
bool IsPluginAside(const std::string& name) {
    return IsPluginName(name, ".aside");
}

// ".mcplugin-<uuid>.old": how earlier versions of the importer moved the earlier copy aside, the pack
// folder itself under the temporary name, which records nowhere where it came from.
bool IsOldPluginAside(const std::string& name) {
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
// gone (its removal had begun: the importer removes it only after its replacement held). One whose
// pack the game does not hold is the only copy the user has, and goes back where it came from when
// that is known; one that cannot be read stays.
enum class AsideFate { Keep, Remove, PutBack };

// `copy` is the pack folder that was moved aside. `game` is the game's scan, made by the first copy
// that needs it.
AsideFate FateOf(const fs::path& copy, const std::string& gameDir, std::optional<GameScan>& game) {
    const fs::path manifest = copy / "manifest.json";
    std::error_code error;
    if (fs::symlink_status(manifest, error).type() == fs::file_type::not_found) return AsideFate::Remove;
    try {
        const PackIdentity pack = ParseManifestIdentity(
            platform::FileSystem::ReadAllText(manifest.string(), GameScanLimits{}.maxManifestBytes,
                                              platform::FileSystem::Links::Refuse),
            manifest.string());
        if (!game) game = ScanGamePacks(gameDir);
        switch (StatusIn(*game, pack)) {
            case PackStatus::Installed:
            case PackStatus::UpdateAvailable:
                return AsideFate::Remove;
            case PackStatus::NotInGame:
                return AsideFate::PutBack;
            case PackStatus::Unknown:
                break;
        }
    } catch (const std::exception&) {
    }
    return AsideFate::Keep;
}

// Only entries moved aside a minute before `before` are judged: an import under way in another process
// keeps its own for the moments between its renames and of its read-back, and may still put it back.
bool MovedAsideBefore(const fs::path& aside, fs::file_time_type before) {
    constexpr auto kUnderWay = std::chrono::minutes(1);
    std::error_code error;
    if (fs::symlink_status(aside, error).type() != fs::file_type::directory || error) return false;
    const auto changed = StatusChangeTime(aside);
    return changed && *changed < before - kUnderWay;
}

// The one folder (never a link) that an aside folder holds: the earlier copy under its own name.
// Empty when the importer was killed before it moved the copy in, or once the copy went; nullopt when
// it holds anything else, which is not the importer's.
std::optional<fs::path> OnlyFolderIn(const fs::path& aside) {
    std::optional<fs::path> only;
    std::error_code error;
    for (fs::directory_iterator it(aside, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        if (only || fs::symlink_status(it->path(), statError).type() != fs::file_type::directory || statError)
            return std::nullopt;
        only = it->path();
    }
    if (error) return std::nullopt;
    return only ? only : fs::path();
}

// Renames `from` to `to` unless something is at `to`, which is then left as it is.
bool RenameToFreeName(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::symlink_status(to, error).type() != fs::file_type::not_found) return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // A file system that cannot promise "no replace": the look above stands in, and a plain rename
    // still refuses a folder that holds anything.
    return (errno == EINVAL || errno == ENOSYS) && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

LeftoverCleanUp RemoveInstallLeftovers(const LeftoverFolders& folders, fs::file_time_type before) {
    LeftoverCleanUp done;
    done.removed = RemoveIn(folders.addonsDir, [before](const fs::path& path, const std::string& name) {
        return IsDeadStagingTemporary(name) && ChangedBefore(path, fs::file_type::regular, before);
    });
    done.removed += RemoveIn(folders.downloadDir, [before](const fs::path& path, const std::string& name) {
        return IsPluginPart(name) && ChangedBefore(path, fs::file_type::regular, before);
    });
    if (folders.gameDataDir.empty()) return done;
    const fs::path game(folders.gameDataDir);
    std::optional<GameScan> scan;
    // One listing of each folder serves all of the importer's leftovers in it.
    const auto stale = [&](const fs::path& path, const std::string& name) {
        if (IsPluginPart(name)) return ChangedBefore(path, fs::file_type::directory, before);
        if (IsOldPluginAside(name))
            return MovedAsideBefore(path, before) &&
                   FateOf(path, folders.gameDataDir, scan) == AsideFate::Remove;
        if (!IsPluginAside(name) || !MovedAsideBefore(path, before)) return false;
        const auto copy = OnlyFolderIn(path);
        if (!copy) return false;
        if (copy->empty()) return true;
        switch (FateOf(*copy, folders.gameDataDir, scan)) {
            case AsideFate::Remove:
                return true;
            case AsideFate::PutBack: {
                // The import never put its new copy in place: the earlier one is what the user had.
                const fs::path home = path.parent_path() / copy->filename();
                if (!RenameToFreeName(*copy, home)) return false;
                done.restored.push_back(home.string());
                std::error_code error;
                fs::remove(path, error);  // empty now; if it cannot go, the next start takes it
                return false;
            }
            case AsideFate::Keep:
                break;
        }
        return false;
    };
    for (const fs::path& kind : {game, game / "resource_packs", game / "behavior_packs"})
        done.removed += RemoveIn(kind.string(), stale);
    return done;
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
