// ReadLimits: how many bytes each kind of outside file may hold before a reader refuses it. These are
// settings with generous defaults, kept in one place; a reader takes the one for its kind, never its own.
// They bound memory against hostile files; they are not a format's rule.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct ReadLimits {
    std::uint64_t preferencesBytes = std::uint64_t{1} << 20;
    std::uint64_t stringTableBytes = std::uint64_t{16} << 20;
    std::uint64_t layoutBytes = std::uint64_t{16} << 20;
    std::uint64_t scenarioBytes = std::uint64_t{16} << 20;
    std::uint64_t packBytes = std::uint64_t{2} << 30;
    std::uint64_t manifestBytes = std::uint64_t{256} << 10;    // a pack's manifest.json in the game's folders
    std::uint64_t userFoldersBytes = std::uint64_t{64} << 10;  // the desktop's user-dirs.dirs
};

// "1 MiB", "2 GiB", "1500 bytes": how a limit is shown in a refusal.
std::string ShowByteCount(std::uint64_t bytes);

}  // namespace platform
