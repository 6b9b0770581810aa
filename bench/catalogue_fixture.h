// The shipped layout grown to a catalogue of any size, for benchmarks: every mod gets its entry in
// the mod table, its page in the window manager, its list entry and its description page, stamped
// from the layout's own templates with the settings of one of the shipped mods in turn. Benchmarks
// only: it never decides a result.
#pragma once

#include <filesystem>

namespace bench {

// Writes the shipped layout (from `assetsDir`) with `mods` mods to `file`.
void WriteCatalogueLayout(const std::filesystem::path& assetsDir, int mods,
                          const std::filesystem::path& file);

}  // namespace bench
