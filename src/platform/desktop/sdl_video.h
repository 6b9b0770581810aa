// SdlVideo: SDL started for one run of the window: video and events, and SDL2_image for the PNG
// icon and sprites; SDL ends when it goes. Made on the main thread before anything else of SDL, and
// before other threads start: SDL's X11 start switches the process's locale for a moment.
#pragma once

namespace desktop {

class SdlVideo {
public:
    // Throws std::runtime_error with SDL's reason when there is no display.
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

private:
    bool image_ = false;
};

}  // namespace desktop
