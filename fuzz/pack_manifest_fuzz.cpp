// Feeds arbitrary bytes to the manifest parser: anything but a parsed manifest must come out as a
// PackError. Any other exception, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "install/pack_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const install::PackManifest manifest = install::ParseManifest(text, "fuzz");
        if (manifest.modules.empty() || manifest.uuid.size() != 36) __builtin_trap();
    } catch (const install::PackError&) {
    }
    return 0;
}
