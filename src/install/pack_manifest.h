// PackManifest: what a Minecraft add-on pack says about itself in its manifest.json, read from the
// text or straight out of a zipped .mcpack. Every failure is a PackError that names the source and
// what is wrong. It only reads: it never extracts a pack to disk and never changes an archive.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace install {

class PackError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PackManifest {
    struct Module {
        std::string type;  // "resources", "data", "script", ...: the game's module kinds
        std::string uuid;
        std::array<int, 3> version{};
    };

    std::string name;
    std::string description;
    std::string uuid;
    std::array<int, 3> version{};
    std::array<int, 3> minEngineVersion{};
    std::vector<Module> modules;
};

// Parses a format 2 manifest. `source` names where the text came from and starts every error
// message, e.g. "glass.mcpack: manifest.json: header.uuid is missing".
PackManifest ParseManifest(std::string_view json, std::string_view source);

// What the game tells packs and their versions apart by: the header's uuid and version.
struct PackIdentity {
    std::string uuid;
    std::array<int, 3> version{};
};

// Reads only header.uuid and header.version, so that a pack another field would make ParseManifest
// refuse (an older format, no modules) is still recognised. Errors are PackErrors as above.
PackIdentity ParseManifestIdentity(std::string_view json, std::string_view source);

// Opens the archive at `mcpackPath` and parses the manifest.json at its root.
PackManifest ReadPackManifest(const std::string& mcpackPath);

// The names of the archive's entries in archive order, directories included (they end in '/').
std::vector<std::string> ListPackEntries(const std::string& mcpackPath);

// Whether the archive has an entry of exactly this name ("pack_icon.png", "textures/a.png").
bool PackHasFile(const std::string& mcpackPath, std::string_view entryName);

// The whole content of one entry; an entry larger than kMaxPackEntryBytes is refused.
std::string ReadPackFile(const std::string& mcpackPath, std::string_view entryName);

inline constexpr std::size_t kMaxPackEntryBytes = 16u * 1024u * 1024u;

}  // namespace install
