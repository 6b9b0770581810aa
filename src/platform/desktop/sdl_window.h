// SdlWindow: the app's window with its renderer: a phone-shaped, resizable, high-DPI window with the
// app's title and icon, and a renderer that draws at the drawable (pixel) size. Made once per run on
// the main thread while an SdlVideo lives; it draws nothing by itself.
#pragma once

#include <string>

#include "platform/desktop/canvas_mapping.h"
#include "platform/engine/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace desktop {

class SdlWindow {
public:
    // Opens the window hidden. With `vsync` presenting waits for the display. Throws
    // std::runtime_error with SDL's reason when there is no window or no renderer.
    SdlWindow(const std::string& title, WindowSize size, bool vsync);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }

    void SetTitle(const std::string& title);
    // The picture stays the caller's.
    void SetIcon(SDL_Surface* icon);
    void Show();
    // The display's refresh rate in Hz, or 60 when it does not say.
    int RefreshRate() const;
    // Window points to drawable pixels: mouse events come in points.
    engine::Vec2 ToPixels(int x, int y) const;
    float PointsPerPixel() const;

private:
    void Release();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace desktop
