/*
 * Measures the drawn part of an SDL window in pixels. Width and Height build a new CanvasMapping
 * from the renderer's current output size on each call, so a resize shows at the next reading and
 * no cached size can go stale. SafeArea is derived from those two, while Dpi asks SDL about the
 * display.
 */
#include "platform/desktop/window_screen.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/desktop/canvas_mapping.h"

namespace desktop {

namespace {

// Without a renderer the output size stays 0 x 0, which is what the mapping is then given.
CanvasMapping MappingOf(SDL_Renderer* renderer, float referenceWidth, float referenceHeight) {
    int w = 0, h = 0;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    return CanvasMapping(referenceWidth, referenceHeight, w, h);
}

}  // namespace

WindowScreen::WindowScreen(float referenceWidth, float referenceHeight)
    : referenceWidth_(referenceWidth), referenceHeight_(referenceHeight) {}

// Only the pointers are kept, and later measurements use them, so both must stay valid while
// attached.
void WindowScreen::Attach(SDL_Window* window, SDL_Renderer* renderer) {
    window_ = window;
    renderer_ = renderer;
}

void WindowScreen::SetReferenceSize(float referenceWidth, float referenceHeight) {
    referenceWidth_ = referenceWidth;
    referenceHeight_ = referenceHeight;
}

int WindowScreen::Width() const {
    return static_cast<int>(
        std::lround(MappingOf(renderer_, referenceWidth_, referenceHeight_).Viewport().w));
}

int WindowScreen::Height() const {
    return static_cast<int>(
        std::lround(MappingOf(renderer_, referenceWidth_, referenceHeight_).Viewport().h));
}

float WindowScreen::Dpi() const {
    if (!window_) return 0;
    int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &pixelW, &pixelH);
    // Pixels per point: a window 800 points wide with 1600 pixels gives 2, so the fallback below
    // returns 192. A width of zero counts as density 1, which avoids the division.
    const float density = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1;
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // Displays often report nothing, or a made-up value; then the desktop's customary 96 dpi per
    // point, times the pixels per point of a high-DPI window, is the best guess.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi >= 50 && ddpi <= 800)
        return ddpi;
    return 96 * density;
}

engine::Rect WindowScreen::SafeArea() const {
    return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
}

}  // namespace desktop
