// InstallLeftovers: finds and removes what an install killed half-way leaves behind: the staging
// copy's temporaries in the data folder's addons folder, the plugin's half-saved packs in the
// download folder and its half-unpacked packs beside the game's pack folders. Only names of those
// patterns, only in those folders, and only entries last changed before this process started (a
// staging temporary also needs its writer to be gone). The importer's moved-aside copies of earlier
// packs go only once they are of no use: their pack is in the game again under a name of its own, or
// their manifest is gone. One whose pack the game lacks is the only copy of it: it goes back under the
// folder name it was moved aside from when that name is free, and otherwise stays (as does one that
// earlier versions moved aside without its name); of two copies of one pack, the one moved aside last.
// An import of several packs that the importer recorded and did not finish is rolled back whole, to
// the packs the game held before it (newest record first); what its record names is judged by no other rule
// while the record is under a minute old, as an import in another process may be writing it. Never throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace install {

struct LeftoverFolders {
    std::string addonsDir;    // the staged packs: <data>/addons
    std::string downloadDir;  // where manual installs save
    std::string gameDataDir;  // the game's data folder; its pack folders hold the importer's work
};

struct LeftoverCleanUp {
    std::size_t removed = 0;            // entries removed
    std::vector<std::string> restored;  // pack folders put back under their own names
};

// Clears the leftovers older than `before`.
LeftoverCleanUp RemoveInstallLeftovers(const LeftoverFolders& folders,
                                       std::filesystem::file_time_type before);

// When this process started, on the file-system clock (a little early rather than late).
std::filesystem::file_time_type ProcessStartTime();

}  // namespace install
