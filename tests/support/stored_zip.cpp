/*
 * Builds a zip archive in memory and can write it to a file. Each item adds a header, its name and
 * its raw data to the archive, and a matching entry to a separate directory string. The directory
 * is appended after the last item, followed by the end record that tells a reader where it starts.
 * Names are copied unchecked.
 */
#include "support/stored_zip.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

// Table-driven CRC-32, the checksum zip readers compare with the data. Empty data gives 0, because
// the starting value is inverted straight back.
uint32_t Crc32(const std::string& data) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Low byte first, as zip requires: 0x0800 becomes 00 08. Bits above the sixteenth are dropped.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

constexpr uint32_t kUtf8Names = 0x0800;
// Month and day both count from 1, so 1 January is (1 << 5) | 1; zero would not be a valid date.
constexpr uint32_t kDosDate1980 = 0x21;

}  // namespace

std::string StoredZip(const std::vector<ZipItem>& items) {
    std::string archive;
    std::string directory;
    for (const auto& item : items) {
        // Taken before the header is appended, so it points at the header's start. After a first
        // item "a" holding "hi", the next offset is 30 + 1 + 2 = 33.
        auto offset = static_cast<uint32_t>(archive.size());
        uint32_t crc = Crc32(item.data);
        auto size = static_cast<uint32_t>(item.data.size());
        auto nameLength = static_cast<uint32_t>(item.name.size());

        Put32(archive, 0x04034b50);
        Put16(archive, 20);
        Put16(archive, kUtf8Names);
        Put16(archive, 0);  // stored
        Put16(archive, 0);
        Put16(archive, kDosDate1980);
        Put32(archive, crc);
        // Compressed and uncompressed size, equal because the data is stored.
        Put32(archive, size);
        Put32(archive, size);
        Put16(archive, nameLength);
        Put16(archive, 0);
        archive += item.name;
        archive += item.data;

        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, kUtf8Names);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, kDosDate1980);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, nameLength);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += item.name;
    }
    // Must be read before the directory is appended, or it would point past it.
    auto directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<uint32_t>(items.size()));
    Put16(archive, static_cast<uint32_t>(items.size()));
    Put32(archive, static_cast<uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

void WriteStoredZip(const std::filesystem::path& file, const std::vector<ZipItem>& items) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string bytes = StoredZip(items);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this check also covers a missing
    // parent folder.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace testsupport
