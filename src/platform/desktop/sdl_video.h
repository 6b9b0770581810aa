// SdlVideo: SDL started for one run of the window: video and events, and SDL2_image for the PNG
// icon and sprites; SDL ends when it goes. Made on the main thread before anything else of SDL, and
// before the program's other threads start: SDL's X11 start switches the process's locale for a
// moment. Only the loader runs beside it then, loading the renderer's libraries (GlDriverPreload).
#pragma once

#include <memory>

namespace desktop {

class GlDriverPreload;

class SdlVideo {
public:
    // Throws std::runtime_error with SDL's reason when there is no display.
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

private:
    std::unique_ptr<GlDriverPreload> preload_;
    bool image_ = false;
};

}  // namespace desktop
