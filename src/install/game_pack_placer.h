// PlaceCataloguePack: puts one of the catalogue's packs into the game's data folder the way the game
// leaves a pack it has imported (one folder per pack under resource_packs or behavior_packs), with
// the header version it is given. Scenarios use it to stand for the game; the app itself never does.
#pragma once

#include <array>

namespace host {
class AppInstance;
}

namespace install {

// Replaces a folder this put there before. Throws std::runtime_error (or PackError, IoError) naming
// what is wrong: an id outside the catalogue, no game folder set, an unreadable pack.
void PlaceCataloguePack(host::AppInstance& app, int id, const std::array<int, 3>& version);

}  // namespace install
