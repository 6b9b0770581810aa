/*
 * Writes a byte count in the largest binary unit that divides it exactly.
 */
#include "platform/files/read_limits.h"

namespace platform {

std::string ShowByteCount(std::uint64_t bytes) {
    constexpr const char* kUnits[] = {"GiB", "MiB", "KiB"};
    constexpr int kShifts[] = {30, 20, 10};
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t unit = std::uint64_t{1} << kShifts[i];
        // Nothing is rounded: 1048576 gives "1 MiB", but 1536 stays "1536 bytes".
        if (bytes >= unit && bytes % unit == 0) return std::to_string(bytes / unit) + " " + kUnits[i];
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace platform
