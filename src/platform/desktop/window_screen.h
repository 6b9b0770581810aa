// WindowScreen: the screen as the app measures it on the desktop: the part of the window the canvas
// is drawn in (the phone's screen), in drawable pixels, with the display's dots per inch. The whole of
// it is safe area, as a window has no notch. Reads the window each time; main thread only.
#pragma once

#include "platform/screen/screen.h"

struct SDL_Window;
struct SDL_Renderer;

namespace desktop {

class WindowScreen final : public platform::Screen {
public:
    WindowScreen(SDL_Window* window, SDL_Renderer* renderer, float referenceWidth, float referenceHeight);

    void SetReferenceSize(float referenceWidth, float referenceHeight);

    int Width() const override;
    int Height() const override;
    float Dpi() const override;
    engine::Rect SafeArea() const override;

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    float referenceWidth_, referenceHeight_;
};

}  // namespace desktop
