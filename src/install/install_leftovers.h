// InstallLeftovers: finds and removes what an install killed half-way leaves behind: the staging
// copy's temporaries in the data folder's addons folder, the plugin's half-saved packs in the
// download folder and its half-unpacked packs beside the game's pack folders. Only names of those
// patterns, only in those folders, and only entries last changed before this process started (a
// staging temporary also needs its writer to be gone). The importer's moved-aside copies of earlier
// packs go only once they are of no use: their pack is in the game again under a name of its own, or
// their manifest is gone; one that may hold the only copy of its pack stays. Never throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace install {

struct LeftoverFolders {
    std::string addonsDir;    // the staged packs: <data>/addons
    std::string downloadDir;  // where manual installs save
    std::string gameDataDir;  // the game's data folder; its pack folders hold the importer's work
};

// Removes the leftovers older than `before`; returns how many entries it removed.
std::size_t RemoveInstallLeftovers(const LeftoverFolders& folders, std::filesystem::file_time_type before);

// When this process started, on the file-system clock (a little early rather than late).
std::filesystem::file_time_type ProcessStartTime();

}  // namespace install
