// Fuzz target for the preference file reader: any bytes must give the store's values or a problem
// text, never a crash, a hang or an exception; what a damaged file still holds is salvaged without
// one either, and salvaging a valid file gives exactly its values. Values that read, or are salvaged,
// must survive the store's own writer: a store given them saves a file that reads back as exactly
// the same values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "platform/files/file_system.h"
#include "platform/prefs/pref_store.h"

using platform::PrefStore;

namespace {

// A folder of this process's own, removed at exit; under /dev/shm where there is one, since every
// write is flushed. Held for the whole process, so the exit handler never sees it destroyed.
const std::string& StorePath() {
    static const std::string* const path = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        static const std::filesystem::path* const folder =
            new std::filesystem::path(base / ("pref-store-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*folder);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return new std::string((*folder / "prefs.json").string());
    }();
    return *path;
}

// Each write flushes the file; keep a round trip cheap enough for the fuzzer's pace.
constexpr std::size_t kRoundTripKeys = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto parsed = PrefStore::ParseText(text, problem);
    const PrefStore::Values salvaged = PrefStore::SalvageText(text);
    if (!parsed && problem.empty()) std::abort();
    if (parsed && *parsed != salvaged) std::abort();
    const PrefStore::Values* values = &salvaged;
    if (values->size() > kRoundTripKeys) return 0;

    const std::string& path = StorePath();
    std::filesystem::remove(path);
    {
        PrefStore store(path);
        for (const auto& [key, value] : *values) {
            if (const int* number = std::get_if<int>(&value)) {
                store.SetInt(key, *number);
            } else {
                store.SetString(key, std::get<std::string>(value));
            }
        }
        for (const auto& [key, value] : *values) {
            if (!store.HasKey(key)) std::abort();
        }
    }
    if (values->empty()) return 0;  // nothing was written
    const auto bytes = platform::FileSystem::ReadAllBytes(path, platform::ReadLimits{}.preferencesBytes);
    std::string again;
    const auto reread = PrefStore::ParseText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), again);
    if (!reread || *reread != *values) std::abort();
    return 0;
}
