// Feeds arbitrary bytes, as an archive file, to the plain zip reader and to libzip: whatever the plain
// reader reads, libzip must read to the same bytes (it is only ever a shortcut past libzip for the
// archives libzip reads alike). An entry read differently, or read where libzip refuses, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "install/plain_zip_entry.h"
#include "support/libzip_read.h"

namespace {

const std::string& ArchivePath() {
    static const std::string path = [] {
        char name[] = "/tmp/plain_zip_fuzz.XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(name);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ArchivePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto plain = install::ReadPlainZipEntry(path, "manifest.json", std::size_t{1} << 20);
    if (plain && testsupport::LibzipRead(path, "manifest.json") != plain) __builtin_trap();
    return 0;
}
