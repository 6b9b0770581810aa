#include "install/install_leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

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

// ".mcplugin-<uuid>.import": the importer's record of an import of several packs, in the game's data
// folder, written before its first rename and removed once the import held (PackImporter.java has its
// format).
bool IsPluginRecord(const std::string& name) {
    return IsPluginName(name, ".import");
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

// Only entries moved aside (or records written) a minute before `before` are judged: an import under
// way in another process keeps its own for the moments between its renames and of its read-back, and
// may still put them back.
bool SettledBefore(const fs::path& path, fs::file_type kind, fs::file_time_type before) {
    constexpr auto kUnderWay = std::chrono::minutes(1);
    std::error_code error;
    if (fs::symlink_status(path, error).type() != kind || error) return false;
    const auto changed = StatusChangeTime(path);
    return changed && *changed < before - kUnderWay;
}

bool MovedAsideBefore(const fs::path& aside, fs::file_time_type before) {
    return SettledBefore(aside, fs::file_type::directory, before);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory && !error;
}

struct RecordedPack {
    std::string kind;                          // "resource_packs" or "behavior_packs"
    std::string folder;                        // the pack's folder in it
    std::string staging;                       // the staging folder its new copy was unpacked into
    unsigned long long device = 0, inode = 0;  // that folder's, which the new copy keeps once renamed
    std::string aside;                         // the aside folder of its earlier copy; empty: it had none
};

struct ImportRecord {
    std::vector<std::string> madeKinds;  // kind folders the import made
    std::vector<RecordedPack> packs;
};

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

bool IsKindFolder(std::string_view name) {
    return name == "resource_packs" || name == "behavior_packs";
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool ParseNumber(std::string_view text, unsigned long long& value) {
    const auto [end, parsed] = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed == std::errc() && end == text.data() + text.size();
}

// Nullopt for a record cut before its last line (the import made no rename yet) or one that is not the
// importer's.
std::optional<ImportRecord> ParseRecord(std::string_view text) {
    ImportRecord record;
    bool first = true, ended = false;
    for (std::size_t start = 0; start < text.size() && !ended;) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) return std::nullopt;  // the last line has its line break
        const auto line = text.substr(start, end - start);
        start = end + 1;
        const auto fields = Fields(line);
        if (first) {
            if (line != "mcplugin import 1") return std::nullopt;
            first = false;
        } else if (line == "end") {
            ended = start == text.size();
        } else if (fields.size() == 2 && fields[0] == "made" && IsKindFolder(fields[1])) {
            record.madeKinds.emplace_back(fields[1]);
        } else if (fields.size() == 7 && fields[0] == "pack" && IsKindFolder(fields[1]) &&
                   IsPlainName(fields[2]) && IsPluginPart(std::string(fields[3])) &&
                   (fields[6] == "-" || IsPluginAside(std::string(fields[6])))) {
            RecordedPack pack{std::string(fields[1]),
                              std::string(fields[2]),
                              std::string(fields[3]),
                              0,
                              0,
                              fields[6] == "-" ? std::string() : std::string(fields[6])};
            if (!ParseNumber(fields[4], pack.device) || !ParseNumber(fields[5], pack.inode))
                return std::nullopt;
            record.packs.push_back(std::move(pack));
        } else {
            return std::nullopt;
        }
    }
    if (!ended) return std::nullopt;
    return record;
}

// The folder at `target` is the new copy this import renamed there: the very folder it was unpacked
// into, not one that a later import (or anything else) put there since. Its inode number alone would
// not tell, as a folder made after that one went may be given the same number: the import made its
// staging folder before it wrote its record (`written`, the record's last change), and a later folder
// was born after that. Where the file system keeps no birth time nothing passes for the new copy.
bool IsNewCopy(const fs::path& target, const RecordedPack& pack, const timespec& written) {
    struct statx info {};
    if (pack.inode == 0 || ::statx(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW,
                                   STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0)
        return false;
    const auto born = info.stx_btime;
    const bool bornBefore =
        born.tv_sec < written.tv_sec || (born.tv_sec == written.tv_sec && born.tv_nsec <= written.tv_nsec);
    return (info.stx_mask & STATX_BTIME) != 0 && S_ISDIR(info.stx_mode) &&
           static_cast<unsigned long long>(makedev(info.stx_dev_major, info.stx_dev_minor)) == pack.device &&
           info.stx_ino == pack.inode && bornBefore;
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

// Undoes an import that a record names, newest pack first, as the importer's own undo would have: its
// unpacked copies go, a new copy in place is taken out, and an earlier copy goes back where it came
// from. A pack whose folder something else has taken since (a later import of it that held) keeps it,
// and its earlier copy is left to the rule for aside folders.
void RollBack(const fs::path& game, const ImportRecord& record, const timespec& written,
              LeftoverCleanUp& done) {
    std::error_code error;
    for (auto pack = record.packs.rbegin(); pack != record.packs.rend(); ++pack) {
        const fs::path kind = game / pack->kind;
        const fs::path staging = kind / pack->staging;
        const fs::path target = kind / pack->folder;
        if (IsFolder(staging) && fs::remove_all(staging, error) != static_cast<std::uintmax_t>(-1) && !error)
            ++done.removed;
        // Out under the staging name first, so that the game never sees half a folder at the pack's name.
        if (IsNewCopy(target, *pack, written) && !IsFolder(staging) &&
            ::rename(target.c_str(), staging.c_str()) == 0 &&
            fs::remove_all(staging, error) != static_cast<std::uintmax_t>(-1) && !error)
            ++done.removed;
        if (pack->aside.empty()) continue;
        const fs::path aside = kind / pack->aside;
        const fs::path copy = aside / pack->folder;
        if (IsFolder(copy) && RenameToFreeName(copy, target)) done.restored.push_back(target.string());
        if (IsFolder(aside) && fs::is_empty(aside, error) && fs::remove(aside, error)) ++done.removed;
    }
    for (const auto& made : record.madeKinds) {
        const fs::path kind = game / made;
        if (IsFolder(kind) && fs::is_empty(kind, error)) fs::remove(kind, error);
    }
}

// The records in the game's data folder: those settled are rolled back and removed, the newest first
// (an import that replaced a pack another killed import had put in place gives it back before that
// one is undone in turn); the aside and staging folders of those still under way are added to
// `underWay`, for no other rule to touch, and a settled one that names a pack folder of theirs waits
// for a later start.
void RollBackRecordedImports(const fs::path& game, fs::file_time_type before, LeftoverCleanUp& done,
                             std::set<fs::path>& underWay) {
    struct Found {
        fs::path path;
        std::optional<ImportRecord> record;  // nullopt: cut short, or not the importer's
        timespec written{};                  // its last change
    };
    std::vector<Found> settled;
    std::set<fs::path> busyFolders;
    std::error_code error;
    for (fs::directory_iterator it(game, error), end; !error && it != end; it.increment(error)) {
        const fs::path path = it->path();
        if (!IsPluginRecord(path.filename().string())) continue;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        Found found{path, std::nullopt, info.st_mtim};
        try {
            found.record = ParseRecord(platform::FileSystem::ReadAllText(
                path.string(), 1 << 20, platform::FileSystem::Links::Refuse));
        } catch (const std::exception&) {
            continue;  // unreadable: it stays, and so does all it names
        }
        if (SettledBefore(path, fs::file_type::regular, before)) {
            settled.push_back(std::move(found));
            continue;
        }
        if (!found.record) continue;
        for (const auto& pack : found.record->packs) {
            underWay.insert(game / pack.kind / pack.staging);
            if (!pack.aside.empty()) underWay.insert(game / pack.kind / pack.aside);
            busyFolders.insert(game / pack.kind / pack.folder);
        }
    }
    std::sort(settled.begin(), settled.end(), [](const Found& a, const Found& b) {
        if (a.written.tv_sec != b.written.tv_sec) return a.written.tv_sec > b.written.tv_sec;
        if (a.written.tv_nsec != b.written.tv_nsec) return a.written.tv_nsec > b.written.tv_nsec;
        return a.path < b.path;
    });
    for (const auto& found : settled) {
        if (found.record) {
            const auto& packs = found.record->packs;
            if (std::any_of(packs.begin(), packs.end(), [&](const RecordedPack& pack) {
                    return busyFolders.contains(game / pack.kind / pack.folder);
                })) {
                for (const auto& pack : packs) {
                    underWay.insert(game / pack.kind / pack.staging);
                    if (!pack.aside.empty()) underWay.insert(game / pack.kind / pack.aside);
                }
                continue;
            }
            RollBack(game, *found.record, found.written, done);
        }
        std::error_code removeError;
        if (fs::remove(found.path, removeError)) ++done.removed;
    }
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
    // A recorded import of several packs is undone whole first; what it leaves is judged as the rest.
    std::set<fs::path> underWay;
    RollBackRecordedImports(game, before, done, underWay);
    std::optional<GameScan> scan;
    // Copies whose pack the game lacks, to go back once all are known: a pack may have been moved aside
    // by two imports (one killed, the app started again within the minute, the pack installed again and
    // that import killed too), and only the newer copy is what the game held last.
    struct PutBack {
        fs::path aside, copy, home;
        fs::file_time_type movedIn;  // when the copy was moved into its aside folder
    };
    std::vector<PutBack> putBacks;
    // One listing of each folder serves all of the importer's leftovers in it.
    const auto stale = [&](const fs::path& path, const std::string& name) {
        if (underWay.contains(path)) return false;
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
                std::error_code error;
                const auto movedIn = fs::last_write_time(path, error);
                if (!error) putBacks.push_back({path, *copy, path.parent_path() / copy->filename(), movedIn});
                return false;
            }
            case AsideFate::Keep:
                break;
        }
        return false;
    };
    for (const fs::path& kind : {game, game / "resource_packs", game / "behavior_packs"})
        done.removed += RemoveIn(kind.string(), stale);
    // The import never put its new copy in place: the earlier one is what the user had, the newest of
    // them where there are several (by name where they tie, so that every start chooses alike).
    std::sort(putBacks.begin(), putBacks.end(), [](const PutBack& a, const PutBack& b) {
        return a.movedIn != b.movedIn ? a.movedIn > b.movedIn : a.aside < b.aside;
    });
    std::vector<const PutBack*> older;
    std::set<fs::path> homes;
    for (const auto& copy : putBacks) {
        if (!homes.insert(copy.home).second) {
            older.push_back(&copy);
            continue;
        }
        if (!RenameToFreeName(copy.copy, copy.home)) continue;
        done.restored.push_back(copy.home.string());
        std::error_code error;
        fs::remove(copy.aside, error);  // empty now; if it cannot go, the next start takes it
    }
    // An older copy is judged again against the game as it is now, which may hold its pack once more.
    std::optional<GameScan> now;
    for (const auto* copy : older) {
        std::error_code error;
        if (FateOf(copy->copy, folders.gameDataDir, now) == AsideFate::Remove &&
            fs::remove_all(copy->aside, error) != static_cast<std::uintmax_t>(-1) && !error)
            ++done.removed;
    }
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
