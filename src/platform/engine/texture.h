// Texture: an RGBA8 picture held in memory, shared by the widgets that show it.
// The native ad's assets and decoded sprites are textures; the desktop host uploads them to the GPU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
    std::string label;               // a name for logs and dumps
};

using Texture = std::shared_ptr<const TextureData>;

}  // namespace engine
