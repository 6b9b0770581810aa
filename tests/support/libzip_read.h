// An archive's entry as libzip reads it, for checking other readers against libzip: every byte read
// to the end (so that libzip tests its checksum) and the size its header gives. Nothing when libzip
// refuses the archive or the entry.
#pragma once

#include <zip.h>

#include <cstddef>
#include <optional>
#include <string>

namespace testsupport {

inline std::optional<std::string> LibzipRead(const std::string& path, const std::string& name) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive == nullptr) return std::nullopt;
    std::optional<std::string> content;
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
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

}  // namespace testsupport
