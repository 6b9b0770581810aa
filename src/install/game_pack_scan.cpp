#include "install/game_pack_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/files/file_system.h"
#include "platform/files/utf8_text.h"

namespace install {
namespace {

std::string Lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// stat follows links, so a link to a folder counts; a path that cannot be examined does not.
bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A problem names paths in the game's folder, where anyone may name a folder anything: it stays one line
// of UTF-8, with a line break or a tab shown as \n, \r, \t, another control character or a byte that
// is not UTF-8 as \xNN, and a backslash doubled, so that no name breaks a log line in two or passes
// for a log line of its own.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.front());
        const std::size_t length = platform::Utf8SequenceLength(text);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (length == 0 || c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length - 1);
        }
        text.remove_prefix(1);
    }
    return out;
}

void Note(GameScan& scan, const GameScanLimits& limits, std::string_view problem) {
    ++scan.packsUnreadable;
    if (scan.problems.size() < limits.maxProblemsKept) scan.problems.push_back(Printable(problem));
}

void ReadPack(GameScan& scan, const GameScanLimits& limits, const std::string& packDir) {
    const std::string manifestPath = packDir + "/manifest.json";
    // Catching here, per pack, lets one bad manifest be noted while the scan goes on.
    try {
        const std::string text = platform::FileSystem::ReadAllText(manifestPath, limits.maxManifestBytes);
        PackIdentity identity = ParseManifestIdentity(text, manifestPath);
        auto [entry, added] = scan.versions.try_emplace(Lower(std::move(identity.uuid)), identity.version);
        // Arrays compare number by number from the left: with 1.9.5 stored, a second copy at
        // 1.10.0 replaces it, since 10 > 9.
        if (!added) entry->second = std::max(entry->second, identity.version);
        ++scan.packsRead;
    } catch (const std::exception& error) {
        Note(scan, limits, error.what());
    }
}

void ReadFolder(GameScan& scan, const GameScanLimits& limits, const std::string& kindFolder,
                const std::atomic<bool>* cancel) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(kindFolder.c_str()), ::closedir);
    if (!dir) return;  // the game makes these folders as it needs them; a missing one holds nothing
    std::size_t seen = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        // Looked at for every entry, hidden ones too: a folder of millions of them must not keep an app
        // that ends waiting for the scan.
        if (cancel != nullptr && cancel->load()) {
            scan.complete = false;
            return;
        }
        const std::string name = entry->d_name;
        // Hidden entries ("." and ".." among them) are not packs of the game, which skips them: the
        // importer's half-unpacked and set-aside copies live there, and would pass for installed packs.
        if (name.starts_with('.')) continue;
        if (++seen > limits.maxPacksPerFolder) {
            scan.complete = false;
            Note(scan, limits,
                 kindFolder + ": more than " + std::to_string(limits.maxPacksPerFolder) +
                     " entries; the rest were not read");
            return;
        }
        const std::string packDir = kindFolder + "/" + name;
        // Loose files beside the pack folders are not packs; a link to a folder is one.
        const bool isPack =
            entry->d_type == DT_DIR ||
            ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) && IsDirectory(packDir));
        if (isPack) ReadPack(scan, limits, packDir);
    }
}

}  // namespace

const std::vector<std::string>& GamePackFolders() {
    static const std::vector<std::string> folders = {
        "resource_packs", "behavior_packs", "development_resource_packs", "development_behavior_packs"};
    return folders;
}

GameScan ScanGamePacks(const std::string& gameDir, const GameScanLimits& limits,
                       const std::atomic<bool>* cancel) {
    GameScan scan;
    if (gameDir.empty() || !IsDirectory(gameDir)) return scan;
    // A data folder that exists but cannot be listed tells nothing about what is inside.
    if (const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(gameDir.c_str()), ::closedir); !dir)
        return scan;
    // Stays true when the scan is cancelled or a pack folder is missing.
    scan.readable = true;
    for (const auto& folder : GamePackFolders()) ReadFolder(scan, limits, gameDir + "/" + folder, cancel);
    return scan;
}

void LogScan(const GameScan& scan) {
    if (!scan.readable) {
        engine::Log::Info("the game's packs: its data folder is unknown or cannot be read");
        return;
    }
    engine::Log::Info("the game's packs: " + std::to_string(scan.packsRead) + " read, " +
                      std::to_string(scan.packsUnreadable) + " unreadable");
    for (const auto& problem : scan.problems) engine::Log::Info("the game's packs: " + problem);
}

PackStatus StatusIn(const GameScan& scan, const PackIdentity& pack) {
    if (!scan.readable || pack.uuid.empty()) return PackStatus::Unknown;
    const auto found = scan.versions.find(Lower(pack.uuid));
    if (found != scan.versions.end() && found->second >= pack.version) return PackStatus::Installed;
    if (!scan.complete) return PackStatus::Unknown;
    return found == scan.versions.end() ? PackStatus::NotInGame : PackStatus::UpdateAvailable;
}

std::string_view StatusName(PackStatus status) {
    switch (status) {
        case PackStatus::Installed:
            return "installed";
        case PackStatus::UpdateAvailable:
            return "update";
        case PackStatus::Unknown:
        case PackStatus::NotInGame:
            break;
    }
    return "-";
}

std::string DefaultGameDataDir() {
    const char* home = std::getenv("HOME");
    // The empty result makes ScanGamePacks return an unreadable scan, and StatusIn then answers
    // Unknown.
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.local/share/mcpelauncher/games/com.mojang";
}

}  // namespace install
