// WindowScreen: the screen as the app measures it on the desktop: the part of the window the canvas
// is drawn in (the phone's screen), in drawable pixels, with the display's dots per inch. The whole of
// it is safe area, as a window has no notch. Reads the window each time; main thread only. The app
// is built while the window is still being made, so the window is attached later, before the app
// starts; until then the screen measures 0 x 0.
#pragma once

#include "platform/screen/screen.h"

struct SDL_Window;
struct SDL_Renderer;

namespace desktop {

class WindowScreen final : public platform::Screen {
public:
    WindowScreen(float referenceWidth, float referenceHeight);

    void Attach(SDL_Window* window, SDL_Renderer* renderer);
    void SetReferenceSize(float referenceWidth, float referenceHeight);

    int Width() const override;
    int Height() const override;
    float Dpi() const override;
    engine::Rect SafeArea() const override;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    float referenceWidth_, referenceHeight_;
};

}  // namespace desktop
