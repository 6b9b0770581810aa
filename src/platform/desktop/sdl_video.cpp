#include "platform/desktop/sdl_video.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <stdexcept>
#include <string>

#include "platform/desktop/gl_driver_preload.h"
#include "platform/engine/log.h"

namespace desktop {

namespace {

bool Set(const char* name) {
    const char* value = SDL_getenv(name);
    return value && *value;
}

}  // namespace

SdlVideo::SdlVideo() {
    std::string videoDriver;
    // Without a display SDL would try one video driver after another, and some print complaints of
    // their own (about XDG_RUNTIME_DIR, say) before it gives up: what to do comes first, and alone.
    // With one kind of display named, only its driver is tried, for the same reason.
    if (!Set("SDL_VIDEODRIVER")) {
        if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
            throw std::runtime_error(
                "cannot open a window: no display was found (set DISPLAY or WAYLAND_DISPLAY, or try "
                "`addon-installer --headless --demo`)");
        if (!Set("WAYLAND_DISPLAY")) videoDriver = "x11";
        if (!Set("DISPLAY")) videoDriver = "wayland";
        if (!videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver.c_str());
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A window that is only one app among others should not turn the desktop's compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The events first: their start looks up SDL's D-Bus functions, under the loader's lock that a
    // library being loaded holds. The video's start takes no library, so the renderer's are loaded
    // meanwhile (GlDriverPreload).
    if (SDL_Init(SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError() +
                                 " (no display? run with --headless)");
    preload_ = std::make_unique<GlDriverPreload>(GlLibraries::For(GlEnvironment::FromProcess(videoDriver)));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string reason = SDL_GetError();
        preload_.reset();
        SDL_Quit();
        throw std::runtime_error("cannot open a window: " + reason + " (no display? run with --headless)");
    }
    // SDL falls back to drawing off screen where it finds no display; a window nobody can see is
    // no use, unless that was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        preload_.reset();
        SDL_Quit();
        throw std::runtime_error(
            "cannot open a window: no display was found (set DISPLAY, or run with --headless)");
    }
    image_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!image_) engine::Log::Warning(std::string("SDL2_image has no PNG support: ") + IMG_GetError());
}

SdlVideo::~SdlVideo() {
    preload_.reset();
    if (image_) IMG_Quit();
    SDL_Quit();
}

}  // namespace desktop
