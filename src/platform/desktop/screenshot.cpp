/*
 * Reads the renderer's current pixels into a surface and writes them as a PNG, creating the target
 * folder first. Each step that fails throws with its own reason.
 */
#include "platform/desktop/screenshot.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <stdexcept>

#include "platform/desktop/sdl_renderer.h"

namespace desktop {

void SaveScreenshot(const SdlRenderer& renderer, const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path parent = fs::path(file).parent_path();
    // A bare file name has no parent and needs no folder. A folder that already exists is not an
    // error.
    if (!parent.empty()) fs::create_directories(parent, error);
    if (error)
        throw std::runtime_error("cannot make the folder '" + parent.string() + "': " + error.message());
    SDL_Surface* pixels = renderer.ReadPixels();
    if (!pixels) throw std::runtime_error(std::string("cannot read the window's pixels: ") + SDL_GetError());
    int result = IMG_SavePNG(pixels, file.c_str());
    // Freed before the result is checked, so a failed write does not leak the surface.
    SDL_FreeSurface(pixels);
    if (result != 0) throw std::runtime_error("cannot write '" + file + "': " + IMG_GetError());
}

}  // namespace desktop
