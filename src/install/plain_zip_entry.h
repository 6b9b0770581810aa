// PlainZipEntry: one entry of a plain zip archive, read with zlib alone, so that reading a pack's
// manifest does not load libzip and the libcrypto it links: 1.5 MiB of the window's resident size,
// and libcrypto, once loaded, is never unloaded (it is marked so).
//
// "Plain" is narrow on purpose: the end record last with no comment, one disk, no zip64, names and
// comments of printable ASCII, every extra field well formed and none that renames an entry or
// encrypts it, every entry stored or deflated, the entry asked for there exactly once, not
// encrypted, lying before the central directory, and its data inflating to exactly its size with its
// checksum. That is how the build zips the shipped packs. For anything else it answers nothing, and
// the caller reads the entry with libzip: libzip's reading, and the errors worded from it, stay the
// only ones, so an archive libzip refuses is never read here. (The checks are stricter than libzip's
// own, never looser: a plain archive is one libzip opens and reads to the same bytes.)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace install {

// The content of `entryName` in the archive at `path`, when the archive is plain and the entry is
// there once and at most `maxBytes` long; otherwise (or when zlib cannot be loaded) nothing.
// Never throws for what the file holds.
std::optional<std::string> ReadPlainZipEntry(const std::string& path, std::string_view entryName,
                                             std::size_t maxBytes);

}  // namespace install
