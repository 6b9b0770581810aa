#include "install/game_pack_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/files/file_system.h"

namespace install {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void Note(GameScan& scan, const GameScanLimits& limits, std::string problem) {
    ++scan.packsUnreadable;
    if (scan.problems.size() < limits.maxProblemsKept) scan.problems.push_back(std::move(problem));
}

void ReadPack(GameScan& scan, const GameScanLimits& limits, const std::string& packDir) {
    const std::string manifestPath = packDir + "/manifest.json";
    try {
        const std::string text = platform::FileSystem::ReadAllText(manifestPath, limits.maxManifestBytes);
        PackIdentity identity = ParseManifestIdentity(text, manifestPath);
        auto [entry, added] = scan.versions.try_emplace(Lower(std::move(identity.uuid)), identity.version);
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
        const std::string name = entry->d_name;
        // Hidden entries ("." and ".." among them) are not packs of the game, which skips them: the
        // importer's half-unpacked and set-aside copies live there, and would pass for installed packs.
        if (name.starts_with('.')) continue;
        if (cancel != nullptr && cancel->load()) return;
        if (++seen > limits.maxPacksPerFolder) {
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
    scan.readable = true;
    for (const auto& folder : GamePackFolders()) ReadFolder(scan, limits, gameDir + "/" + folder, cancel);
    return scan;
}

PackStatus StatusIn(const GameScan& scan, const PackIdentity& pack) {
    if (!scan.readable || pack.uuid.empty()) return PackStatus::Unknown;
    const auto found = scan.versions.find(Lower(pack.uuid));
    if (found == scan.versions.end()) return PackStatus::NotInGame;
    return found->second >= pack.version ? PackStatus::Installed : PackStatus::UpdateAvailable;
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
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.local/share/mcpelauncher/games/com.mojang";
}

}  // namespace install
