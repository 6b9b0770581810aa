// GamePackScan: what packs the game holds, read from its data folder: the header uuid and version of
// every pack in its resource, behavior and development pack folders, hidden folders aside (the game skips
// them). It only reads, each manifest through a bounded read, and it never throws: a folder that cannot
// be read is a scan that knows nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "install/pack_manifest.h"
#include "platform/files/read_limits.h"

namespace install {

struct GameScanLimits {
    std::uint64_t maxManifestBytes = platform::ReadLimits{}.manifestBytes;
    std::size_t maxPacksPerFolder = 10000;  // entries looked at in one pack folder
    std::size_t maxProblemsKept = 5;        // unreadable packs described in the result
};

struct GameScan {
    // False when the data folder is not named or cannot be read: then nothing is known.
    bool readable = false;
    // False when a folder held more entries than the scan looks at, or the scan was cancelled: packs
    // it did not read may be in the game.
    bool complete = true;
    // Lower-case header uuid -> the highest version of the packs that carry it.
    std::unordered_map<std::string, std::array<int, 3>> versions;
    std::size_t packsRead = 0;
    std::size_t packsUnreadable = 0;
    std::vector<std::string> problems;  // the first few, one printable line of UTF-8 each
};

// The pack folders below the game's data folder, in the order they are read.
const std::vector<std::string>& GamePackFolders();

// `cancel`, when given and set, ends the scan at the next pack (with what it read so far).
GameScan ScanGamePacks(const std::string& gameDir, const GameScanLimits& limits = {},
                       const std::atomic<bool>* cancel = nullptr);

// After a scan that is not complete, only Installed is certain: a pack it did not read may be the one
// missing or the newer copy, so those answers are Unknown.
enum class PackStatus {
    Unknown,          // the game's folder is unknown or unreadable, or the catalogue pack unreadable
    NotInGame,        // no pack with the uuid
    Installed,        // the same or a newer version
    UpdateAvailable,  // only older versions
};

PackStatus StatusIn(const GameScan& scan, const PackIdentity& pack);

// Logs what a scan found as information lines: how many packs it read, and the problems it kept.
void LogScan(const GameScan& scan);

std::string_view StatusName(PackStatus status);

// The game's data folder when nobody names one: where the common Linux launcher keeps it. The
// companion plugin falls back to the same folder.
std::string DefaultGameDataDir();

}  // namespace install
