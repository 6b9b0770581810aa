#include "install/plain_zip_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/shared_library.h"

namespace install {
namespace {

// zlib loaded at the first read instead of linked: the window has it loaded already (its image and
// font libraries link it), and the command line loads it only when it reads a pack.
struct ZlibLibrary {
    decltype(&::inflateInit2_) startInflating = nullptr;
    decltype(&::inflate) inflateSome = nullptr;
    decltype(&::inflateEnd) endInflating = nullptr;
    decltype(&::crc32) checksum = nullptr;
    bool usable = false;
};

const ZlibLibrary& Zlib() {
    static const ZlibLibrary* loaded = [] {
        auto* zlib = new ZlibLibrary;
        platform::SharedLibrary library("libz.so.1");
        library.Bind(zlib->startInflating, "inflateInit2_");
        library.Bind(zlib->inflateSome, "inflate");
        library.Bind(zlib->endInflating, "inflateEnd");
        library.Bind(zlib->checksum, "crc32");
        zlib->usable = library.Loaded() && library.Missing().empty();
        return zlib;
    }();
    return *loaded;
}

// Record sizes and signatures of the zip format.
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kZip64LocatorBytes = 20;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kLocalHeaderBytes = 30;
// libzip looks for the end record in this many bytes at the end of the file.
constexpr std::size_t kEndSearchBytes = 0xFFFF + kEndRecordBytes + kZip64LocatorBytes;
constexpr char kEndSignature[] = "PK\x05\x06";
constexpr char kZip64LocatorSignature[] = "PK\x06\x07";
constexpr char kCentralSignature[] = "PK\x01\x02";
constexpr char kLocalSignature[] = "PK\x03\x04";
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagMaskedHeaders = 0x2000;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFFu;
// A central directory larger than this is no pack's: left to libzip.
constexpr std::uint64_t kMaxCentralDirectoryBytes = std::uint64_t{16} << 20;

std::uint16_t Get16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t Get32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

bool Signed(const unsigned char* at, const char* signature) {
    return std::memcmp(at, signature, 4) == 0;
}

class File {
public:
    // Opened without blocking: a named pipe put where a pack should be opens at once (and Size refuses
    // it) instead of waiting for a writer that never comes.
    explicit File(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // The size of a regular file; nothing for anything else.
    std::optional<std::uint64_t> Size() const {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
        return static_cast<std::uint64_t>(info.st_size);
    }

    // Exactly `count` bytes from `offset`, or nothing.
    std::optional<std::string> Read(std::uint64_t offset, std::size_t count) const {
        std::string bytes(count, '\0');
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = ::pread(fd_, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            got += static_cast<std::size_t>(n);
        }
        return bytes;
    }

private:
    int fd_ = -1;
};

const unsigned char* Bytes(const std::string& text, std::size_t at = 0) {
    return reinterpret_cast<const unsigned char*>(text.data()) + at;
}

bool PrintableAscii(const unsigned char* text, std::size_t length) {
    return std::all_of(text, text + length, [](unsigned char c) { return c >= 0x20 && c <= 0x7E; });
}

// Extra fields chained exactly to the end, with none that gives an entry another name or comment
// (Info-ZIP's Unicode fields), zip64 sizes or WinZip encryption.
bool PlainExtraFields(const unsigned char* extra, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        if (length - at < 4) return false;
        const std::uint16_t id = Get16(extra + at);
        const std::uint16_t size = Get16(extra + at + 2);
        if (id == 0x0001 || id == 0x7075 || id == 0x6375 || id == 0x9901) return false;
        if (length - at - 4 < size) return false;
        at += 4 + size;
    }
    return true;
}

struct EntryPlace {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t localHeader = 0;
};

// The central directory's record of `entryName`, when every record is plain and the name is there once.
std::optional<EntryPlace> FindEntry(const std::string& directory, std::uint16_t entries,
                                    std::string_view entryName) {
    std::optional<EntryPlace> found;
    std::size_t at = 0;
    for (std::uint16_t i = 0; i < entries; ++i) {
        if (directory.size() - at < kCentralHeaderBytes) return std::nullopt;
        const unsigned char* record = Bytes(directory, at);
        if (!Signed(record, kCentralSignature)) return std::nullopt;
        EntryPlace place;
        place.flags = Get16(record + 8);
        place.method = Get16(record + 10);
        place.crc = Get32(record + 16);
        place.compressedSize = Get32(record + 20);
        place.size = Get32(record + 24);
        const std::size_t nameLength = Get16(record + 28);
        const std::size_t extraLength = Get16(record + 30);
        const std::size_t commentLength = Get16(record + 32);
        const std::uint16_t disk = Get16(record + 34);
        place.localHeader = Get32(record + 42);
        const std::size_t recordBytes = kCentralHeaderBytes + nameLength + extraLength + commentLength;
        if (directory.size() - at < recordBytes) return std::nullopt;
        const unsigned char* name = record + kCentralHeaderBytes;
        if (nameLength == 0 || !PrintableAscii(name, nameLength)) return std::nullopt;
        if (!PlainExtraFields(name + nameLength, extraLength)) return std::nullopt;
        if (!PrintableAscii(name + nameLength + extraLength, commentLength)) return std::nullopt;
        if (place.method != kStored && place.method != kDeflated) return std::nullopt;
        if (disk != 0 || place.compressedSize == kZip64Marker || place.size == kZip64Marker ||
            place.localHeader == kZip64Marker)
            return std::nullopt;
        if (std::string_view(reinterpret_cast<const char*>(name), nameLength) == entryName) {
            if (found) return std::nullopt;  // which of two the reader takes is libzip's to say
            found = place;
        }
        at += recordBytes;
    }
    if (at != directory.size()) return std::nullopt;
    return found;
}

std::optional<std::string> Inflate(const ZlibLibrary& zlib, std::string& compressed, std::uint32_t size) {
    // One byte more than the entry's size, so that data that would inflate to more is seen.
    std::string content(static_cast<std::size_t>(size) + 1, '\0');
    z_stream stream{};
    if (zlib.startInflating(&stream, -MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(content.data());
    stream.avail_out = static_cast<uInt>(content.size());
    const int result = zlib.inflateSome(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.total_out == size;
    zlib.endInflating(&stream);
    if (!whole) return std::nullopt;
    content.resize(size);
    return content;
}

}  // namespace

std::optional<std::string> ReadPlainZipEntry(const std::string& path, std::string_view entryName,
                                             std::size_t maxBytes) {
    const ZlibLibrary& zlib = Zlib();
    if (!zlib.usable) return std::nullopt;
    const File file(path);
    const auto fileSize = file.Size();
    if (!fileSize || *fileSize < kEndRecordBytes) return std::nullopt;

    // The end record: the last 22 bytes, and the only one where libzip looks for it.
    const std::size_t tailBytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(*fileSize, kEndSearchBytes));
    const std::uint64_t tailStart = *fileSize - tailBytes;
    const auto tail = file.Read(tailStart, tailBytes);
    if (!tail) return std::nullopt;
    const std::size_t endAt = tailBytes - kEndRecordBytes;
    for (std::size_t at = 0; at + 4 <= tailBytes; ++at)
        if (at != endAt && Signed(Bytes(*tail, at), kEndSignature)) return std::nullopt;
    const unsigned char* end = Bytes(*tail, endAt);
    if (!Signed(end, kEndSignature)) return std::nullopt;
    if (endAt >= kZip64LocatorBytes && Signed(end - kZip64LocatorBytes, kZip64LocatorSignature))
        return std::nullopt;
    const std::uint16_t thisDisk = Get16(end + 4);
    const std::uint16_t directoryDisk = Get16(end + 6);
    const std::uint16_t entriesHere = Get16(end + 8);
    const std::uint16_t entries = Get16(end + 10);
    const std::uint32_t directoryBytes = Get32(end + 12);
    const std::uint32_t directoryAt = Get32(end + 16);
    const std::uint16_t commentBytes = Get16(end + 20);
    const std::uint64_t endOffset = *fileSize - kEndRecordBytes;
    if (thisDisk != 0 || directoryDisk != 0 || entriesHere != entries || entries == 0xFFFF ||
        commentBytes != 0 || directoryAt == kZip64Marker || directoryBytes > kMaxCentralDirectoryBytes ||
        std::uint64_t{directoryAt} + directoryBytes != endOffset)
        return std::nullopt;

    // The central directory, straight before the end record.
    std::optional<std::string> directory;
    if (directoryAt >= tailStart)
        directory = tail->substr(static_cast<std::size_t>(directoryAt - tailStart), directoryBytes);
    else
        directory = file.Read(directoryAt, directoryBytes);
    if (!directory) return std::nullopt;
    const auto place = FindEntry(*directory, entries, entryName);
    if (!place) return std::nullopt;
    if ((place->flags & (kFlagEncrypted | kFlagStrongEncryption | kFlagMaskedHeaders)) != 0)
        return std::nullopt;
    if (place->size > maxBytes || place->compressedSize > maxBytes) return std::nullopt;
    if (place->method == kStored && place->compressedSize != place->size) return std::nullopt;

    // The local header, whose name and extra fields come before the data.
    if (std::uint64_t{place->localHeader} + kLocalHeaderBytes > directoryAt) return std::nullopt;
    const auto local = file.Read(place->localHeader, kLocalHeaderBytes);
    if (!local || !Signed(Bytes(*local), kLocalSignature)) return std::nullopt;
    const std::size_t localNameLength = Get16(Bytes(*local, 26));
    const std::size_t localExtraLength = Get16(Bytes(*local, 28));
    const std::uint64_t dataAt =
        std::uint64_t{place->localHeader} + kLocalHeaderBytes + localNameLength + localExtraLength;
    if (dataAt + place->compressedSize > directoryAt) return std::nullopt;
    const auto localTail =
        file.Read(place->localHeader + kLocalHeaderBytes, localNameLength + localExtraLength);
    if (!localTail || std::string_view(*localTail).substr(0, localNameLength) != entryName ||
        !PlainExtraFields(Bytes(*localTail, localNameLength), localExtraLength))
        return std::nullopt;

    auto data = file.Read(dataAt, place->compressedSize);
    if (!data) return std::nullopt;
    std::optional<std::string> content =
        place->method == kStored ? std::move(data) : Inflate(zlib, *data, place->size);
    if (!content) return std::nullopt;
    const auto crc = zlib.checksum(0L, reinterpret_cast<const Bytef*>(content->data()),
                                   static_cast<uInt>(content->size()));
    if (crc != place->crc) return std::nullopt;
    return content;
}

}  // namespace install
