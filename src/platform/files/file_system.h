// FileSystem: the few file operations the app needs on its data and asset folders.
// Failures throw IoError naming the operation, the path and the OS reason; nothing here logs.
// WriteAllBytes never leaves a torn file: readers see the old content or the new, never a mix.
// Reads are bounded and take regular files only, so no file put in the app's way can hang or exhaust it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::FileSystem {

// True for a regular file (or a link to one); false for a folder or nothing.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Removes a file. A file that is already gone is not an error; a folder at the path is.
void DeleteFile(const std::string& path);

// How far a write must have gone when WriteAllBytes returns. Either way a reader, and a process that
// dies mid-write, see the old content or the new.
enum class Flush {
    ToDisk,         // on the disk: the new content survives a crash of the machine
    WhenTheOsDoes,  // handed to the OS, which writes it back soon; for copies that can be made again
};

// Replaces the file's whole content: the bytes go to a temporary file beside it, which is renamed over
// the target; with Flush::ToDisk the file is flushed before the rename and the folder after it.
// The folder must exist.
void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes, Flush flush = Flush::ToDisk);

// Whether a reader follows a symbolic link at the path itself. Refuse where the app wrote the file and
// a link is never expected; Follow where a person may link a file in (the result is checked all the same).
enum class Links { Follow, Refuse };

// The whole content of the regular file at `path`, if it holds at most `limit` bytes (one of the
// ReadLimits). The open never blocks (a named pipe opens and is refused) and the read never takes more
// than `limit` bytes, even from a file that grows meanwhile. Refusals are IoErrors told in plain words.
std::vector<std::uint8_t> ReadAllBytes(const std::string& path, std::uint64_t limit,
                                       Links links = Links::Follow);
std::string ReadAllText(const std::string& path, std::uint64_t limit, Links links = Links::Follow);

// The bytes an unprivileged writer may still put on the file system that holds `path` (or the nearest
// folder above it that exists); nothing when that cannot be told.
std::optional<std::uint64_t> FreeBytes(const std::string& path);

// Creates the folder and any missing parents; an existing folder is fine.
void CreateDirectory(const std::string& path);

// Deletes temporary files that WriteAllBytes left beside `path` when its process died mid-write.
// Temporaries of live processes are kept. Never throws; returns how many files it removed.
std::size_t RemoveStaleTemporaries(const std::string& path);

}  // namespace platform::FileSystem
