// Feeds arbitrary bytes, as an archive file, to the plain zip reader and to libzip: whatever the plain
// reader reads, libzip must read to the same bytes (it is only ever a shortcut past libzip for the
// archives libzip reads alike). An entry read differently, or read where libzip refuses, is a finding.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

#include "install/plain_zip_entry.h"

namespace {

std::optional<std::string> LibzipRead(const std::string& path, const char* name) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive == nullptr) return std::nullopt;
    std::optional<std::string> content;
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index >= 0 && zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0)) {
            std::string bytes;
            char buffer[4096];
            zip_int64_t got = 0;
            while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, static_cast<std::size_t>(got));
            if (got == 0 && bytes.size() == stat.size) content = std::move(bytes);
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    return content;
}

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
    if (plain && LibzipRead(path, "manifest.json") != plain) __builtin_trap();
    return 0;
}
