/*
 * Turns POSIX calls into whole-file reads and writes whose failures surface as IoError carrying
 * the errno. A write goes through a temporary file, an optional flush, the close, the rename and
 * an optional folder flush, and stops at the first error. A read opens the file, checks the type
 * and size of what it opened, then copies it in chunks under the same limit. The temporary names
 * carry the writer's pid, which the cleanup of stale files parses back out. The counter in those
 * names is the only state kept between calls.
 */
#include "platform/files/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "platform/files/io_error.h"
#include "platform/files/read_limits.h"

namespace platform::FileSystem {
namespace {

namespace fs = std::filesystem;

std::error_code ErrnoCode(int error) {
    return {error, std::generic_category()};
}

[[noreturn]] void Throw(const char* operation, const std::string& path, int error) {
    throw IoError(operation, path, ErrnoCode(error));
}

// Owns one descriptor and closes it on every way out, a throw included. It cannot be copied, since
// a second owner would close a number that may by then belong to another file.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now so that a failing close (a delayed write error) can be reported; returns errno or 0.
    int Close() {
        const int fd = fd_;
        // Cleared before the close, even one that fails, so the destructor never closes the same
        // number again.
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// A bare name such as "a.txt" has an empty parent, which cannot be opened as a folder, so it
// becomes "."; "/data/x" gives "/data".
std::string FolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// "<target>.tmp-<pid>-<n>": the pid lets a later run tell a dead writer's leftovers from a live one's.
std::string TemporaryPrefix(const std::string& path) {
    return path + ".tmp-";
}

std::string NewTemporaryName(const std::string& path) {
    // Atomic, so threads writing the same target get different names: for "x" in process 812,
    // "x.tmp-812-1" and then "x.tmp-812-2".
    static std::atomic<unsigned long> counter{0};
    return TemporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Returns 0 or the errno. A write may take fewer bytes than it was given: if 4 of 10 are taken,
// the next call starts at offset 4.
int WriteFully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

int SyncFolder(const std::string& folder) {
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return errno;
    // Some file systems cannot flush a folder at all; the rename is then as durable as they allow.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) return errno;
    return 0;
}

}  // namespace

// Follows links, so a dangling link is false, as is a path that cannot be examined for lack of
// permission.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void DeleteFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Throw("delete", path, errno);
}

void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes, Flush flush) {
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name that already exists, so a leftover from an earlier process with the
    // same pid is passed over and the counter moves on.
    do {
        temporary = NewTemporaryName(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) Throw("write", path, errno);

    FileDescriptor file(fd);
    int error = WriteFully(file.Get(), bytes);
    if (error == 0 && flush == Flush::ToDisk && ::fsync(file.Get()) != 0) error = errno;
    // Closed before the rename, so a write error reported only at the close still keeps the target
    // untouched. The earliest error is the one kept.
    const int closeError = file.Close();
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        Throw("write", path, error);
    }
    if (flush != Flush::ToDisk) return;
    // The rename has already happened here, so a throw means the new content is in place but its
    // durability is not confirmed.
    if (const int syncError = SyncFolder(FolderOf(path)); syncError != 0) Throw("write", path, syncError);
}

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a file";
}

template <typename Bytes>
Bytes ReadBounded(const std::string& path, std::uint64_t limit, Links links) {
    // O_NONBLOCK keeps a named pipe from waiting for a writer. O_NOFOLLOW concerns only the last
    // part of the path; links among the parent folders are still followed.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const FileDescriptor file(::open(path.c_str(), flags));
    if (file.Get() < 0) {
        const int error = errno;
        if (error == ELOOP && links == Links::Refuse)
            throw IoError("open", path, ErrnoCode(error),
                          "it is a symbolic link, which is not followed here");
        Throw("open", path, error);
    }
    struct stat info {};
    // Asks the descriptor, not the path, so the file checked is the one read even if the path is
    // replaced meanwhile.
    if (::fstat(file.Get(), &info) != 0) Throw("read", path, errno);
    if (!S_ISREG(info.st_mode))
        throw IoError("read", path, ErrnoCode(EINVAL),
                      std::string("it is ") + KindOf(info.st_mode) + ", not a regular file");
    const auto tooLarge = [&] {
        return IoError("read", path, ErrnoCode(EFBIG),
                       "it is larger than " + ShowByteCount(limit) + ", the limit for this file");
    };
    if (static_cast<std::uint64_t>(info.st_size) > limit) throw tooLarge();

    Bytes bytes;
    // Reserved only after the limit check, so the reported size cannot ask for more memory than
    // the limit.
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[64 * 1024];
    // Reads to the end instead of relying on the reported size, which is 0 for some files that do
    // have content, such as those in /proc. With a limit of 100 and 90 bytes held, a chunk of 20
    // is refused before it is added.
    for (;;) {
        const ssize_t count = ::read(file.Get(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) continue;
            Throw("read", path, errno);
        }
        if (count == 0) break;
        // The size was checked at the open; a file that grows while it is read is held to it too.
        if (bytes.size() + static_cast<std::uint64_t>(count) > limit) throw tooLarge();
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> ReadAllBytes(const std::string& path, std::uint64_t limit, Links links) {
    return ReadBounded<std::vector<std::uint8_t>>(path, limit, links);
}

std::string ReadAllText(const std::string& path, std::uint64_t limit, Links links) {
    return ReadBounded<std::string>(path, limit, links);
}

void CreateDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories may report no error though no folder results, as for an empty path, so
    // the outcome is checked as well.
    if (!error && !DirectoryExists(path)) error = ErrnoCode(path.empty() ? ENOENT : ENOTDIR);
    if (error) throw IoError("create directory", path, error);
}

std::size_t RemoveStaleTemporaries(const std::string& path) {
    const std::string prefix = fs::path(TemporaryPrefix(path)).filename().string();
    std::size_t removed = 0;
    std::error_code error;
    // An error while listing, such as a missing folder, ends the loop quietly with the count so
    // far.
    for (fs::directory_iterator it(FolderOf(path), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        pid_t writer = 0;
        // For "a.json", the name "a.json.tmp-812-3" leaves "812-3": the number parsed is 812 and
        // parsing stops at the dash, which must be there. Zero and negative numbers are skipped
        // because kill would take them as process groups.
        const auto [next, parsed] = std::from_chars(rest.data(), rest.data() + rest.size(), writer);
        if (parsed != std::errc() || next == rest.data() + rest.size() || *next != '-' || writer <= 0)
            continue;
        // Signal 0 only tests for the process. ESRCH alone proves it gone; a refusal for lack of
        // permission means it lives, so its file stays.
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

std::optional<std::uint64_t> FreeBytes(const std::string& path) {
    fs::path at = path.empty() ? fs::path(".") : fs::path(path);
    for (;;) {
        struct statvfs info {};
        if (::statvfs(at.c_str(), &info) == 0)
            return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
        if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
        const fs::path parent = at.parent_path();
        // The root is its own parent, so without this comparison the climb would never end.
        if (parent.empty() || parent == at) return std::nullopt;
        at = parent;
    }
}

}  // namespace platform::FileSystem
