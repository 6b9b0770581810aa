/*
 * Copies one catalogue pack, entry by entry, into a folder of its own in the game's data folder,
 * with the manifest's header version replaced. The catalogue comes from the AppCore found in the
 * app's scene, and the manifest decides which kind of folder receives the pack. The id, the game
 * folder and the manifest are checked before the old copy is deleted, so a failure in those steps
 * leaves it as it was.
 */
#include "install/game_pack_placer.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app_core.h"
#include "install/pack_manifest.h"
#include "platform/files/file_system.h"
#include "platform/host/app_instance.h"

namespace install {
namespace {

namespace fs = std::filesystem;

const AppCore& CoreOf(host::AppInstance& app) {
    for (auto* component : app.Scene().AllComponents())
        if (auto* core = dynamic_cast<AppCore*>(component)) return *core;
    throw std::runtime_error("the layout has no AppCore, so no catalogue");
}

// Entry names are the pack's own, but they are joined to a folder: only plain relative ones pass.
bool StaysInside(const std::string& name) {
    const fs::path path(name);
    if (name.empty() || path.is_absolute()) return false;
    // Compares whole path parts: "a/../b" is refused, while "a..b" passes.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

void PlaceCataloguePack(host::AppInstance& app, int id, const std::array<int, 3>& version) {
    const auto& mods = CoreOf(app).modDescriptions;
    if (id < 0 || static_cast<std::size_t>(id) >= mods.size())
        throw std::runtime_error("no mod has the id " + std::to_string(id) + " (the catalogue has " +
                                 std::to_string(mods.size()) + ")");
    const std::string& gameDir = app.Options().gameDir;
    if (gameDir.empty()) throw std::runtime_error("no game data folder is set");

    const std::string& fileName = mods[static_cast<std::size_t>(id)].modFileName;
    const std::string pack = app.Paths().assetsPath + "/addons/" + fileName;
    const PackManifest manifest = ReadPackManifest(pack);
    // Only the first module decides; a manifest without modules goes to behavior_packs.
    const bool resources = !manifest.modules.empty() && manifest.modules.front().type == "resources";
    const fs::path target =
        fs::path(gameDir) / (resources ? "resource_packs" : "behavior_packs") / fs::path(fileName).stem();

    // Parsed again as raw JSON so that fields PackManifest does not model survive the rewrite.
    nlohmann::json json = nlohmann::json::parse(ReadPackFile(pack, "manifest.json"));
    json["header"]["version"] = version;
    const std::string manifestText = json.dump(2);

    fs::remove_all(target);
    fs::create_directories(target);
    for (const auto& name : ListPackEntries(pack)) {
        if (!StaysInside(name)) throw std::runtime_error(pack + ": entry '" + name + "' leaves its folder");
        const fs::path out = target / name;
        // back() needs a non-empty name, which StaysInside has ensured.
        if (name.back() == '/') {
            fs::create_directories(out);
            continue;
        }
        fs::create_directories(out.parent_path());
        // Only the top-level manifest is swapped; a "sub/manifest.json" is copied unchanged.
        const std::string content = name == "manifest.json" ? manifestText : ReadPackFile(pack, name);
        platform::FileSystem::WriteAllBytes(
            out.string(), {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()},
            platform::FileSystem::Flush::WhenTheOsDoes);
    }
}

}  // namespace install
