#include "platform/desktop/sdl_window.h"

#include <SDL2/SDL.h>

#include <stdexcept>

#include "platform/engine/log.h"

namespace desktop {

SdlWindow::SdlWindow(const std::string& title, WindowSize size, bool vsync) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        // Leave room for the title bar, which the usable area still includes.
        size = FitWindowSize(size, {usable.w, usable.h - 48});
    }
    // The window is made for the OpenGL ES 2 context that the renderer below asks for. A window made
    // without it would be destroyed and made again by the renderer's creation: a second window of the
    // same title for a moment, which anything that finds the window by its title (a test, a window
    // manager's rule, a screen reader) may take and then lose. Where no OpenGL window can be made,
    // a plain one is made and the software renderer draws in it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    const Uint32 windowFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    for (Uint32 graphics : {Uint32{SDL_WINDOW_OPENGL}, Uint32{0}}) {
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height, windowFlags | graphics);
        if (window_) break;
    }
    if (!window_) {
        std::string reason = SDL_GetError();
        Release();
        throw std::runtime_error("cannot open a window: " + reason);
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    // SDL's OpenGL ES 2 renderer before its desktop OpenGL one (SDL falls back to the others where
    // it cannot be made; SDL_RENDER_DRIVER in the environment still names one). It compiles a shader
    // program when a draw first needs it, where the OpenGL renderer compiles all of its programs as
    // it is made, and it hands the driver its vertices in buffer objects, where the OpenGL renderer
    // passes client-side arrays, which Mesa copies through a stream buffer of its own (1 MiB, kept).
    // The window draws with one program (every texture is uploaded in one pixel format, see
    // TextureCache), so the driver builds and keeps less; under Mesa's software rasterizer the main
    // menu is 3.5 MiB smaller. SDL turns draw batching off for a renderer chosen by name, in case the
    // program mixes in GL calls of its own; the window makes none, so batching stays on.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        std::string reason = SDL_GetError();
        Release();
        throw std::runtime_error("cannot draw in the window: " + reason);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        engine::Log::Info(std::string("Drawing with SDL's ") + info.name + " renderer");
}

SdlWindow::~SdlWindow() {
    Release();
}

void SdlWindow::Release() {
    // The renderer goes before its window, and nulling both handles makes a second call do
    // nothing.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

void SdlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::SetIcon(SDL_Surface* icon) {
    SDL_SetWindowIcon(window_, icon);
}

void SdlWindow::Show() {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports 0 for an unknown rate; that and anything else outside 20 to 500 falls through to
    // 60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20 &&
        mode.refresh_rate <= 500)
        return mode.refresh_rate;
    return 60;
}

engine::Vec2 SdlWindow::ToPixels(int x, int y) const {
    int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &pixelW, &pixelH);
    return PointsToPixels({static_cast<float>(x), static_cast<float>(y)}, windowW, windowH, pixelW, pixelH);
}

float SdlWindow::PointsPerPixel() const {
    int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &pixelW, &pixelH);
    // A window 400 points wide with 800 pixels across gives 0.5.
    return pixelW > 0 ? static_cast<float>(windowW) / static_cast<float>(pixelW) : 1;
}

}  // namespace desktop
