// SdlWindow: the SDL libraries for one run and the app's window with its renderer: a phone-shaped,
// resizable, high-DPI window with the app's title and icon, and a renderer that draws at the
// drawable (pixel) size. Made once per run on the main thread; it draws nothing by itself.
#pragma once

#include <string>

#include "platform/desktop/canvas_mapping.h"
#include "platform/engine/math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace desktop {

class SdlWindow {
public:
    // Starts SDL (video, events), SDL2_ttf and SDL2_image and opens the window hidden. With `vsync`
    // presenting waits for the display. Throws std::runtime_error with SDL's reason when there is no
    // display or no renderer.
    SdlWindow(const std::string& title, WindowSize size, bool vsync, const std::string& iconFile);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }

    void SetTitle(const std::string& title);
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
    bool ttf_ = false;
    bool image_ = false;
};

}  // namespace desktop
