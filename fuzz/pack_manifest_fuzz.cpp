// Feeds arbitrary bytes to the manifest parser and to the identity reader of the game's packs: anything
// but a parsed manifest (or identity) must come out as a PackError, and a manifest that parses has the
// identity the reader finds. Any other exception, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "install/pack_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<install::PackIdentity> identity;
    try {
        identity = install::ParseManifestIdentity(text, "fuzz");
        if (identity->uuid.size() != 36) __builtin_trap();
    } catch (const install::PackError&) {
    }
    try {
        const install::PackManifest manifest = install::ParseManifest(text, "fuzz");
        if (manifest.modules.empty() || manifest.uuid.size() != 36) __builtin_trap();
        if (!identity || identity->uuid != manifest.uuid || identity->version != manifest.version)
            __builtin_trap();
    } catch (const install::PackError&) {
    }
    return 0;
}
