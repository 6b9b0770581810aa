// StoredZip: writes small zip archives for tests, every entry stored uncompressed and named exactly as
// given, so that tests can build the hostile archives ("../x", "/abs") that zip tools refuse to make.
// No compression, no zip64: entries and archives stay far below 4 GiB.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ZipItem {
    std::string name;  // a trailing '/' makes a folder entry
    std::string data;
};

std::string StoredZip(const std::vector<ZipItem>& items);
void WriteStoredZip(const std::filesystem::path& file, const std::vector<ZipItem>& items);

}  // namespace testsupport
