// Screen: the device's screen as the app measures it: size in pixels, dots per inch and the safe
// area (the part not covered by notches or system bars). The headless host reports settings; the
// desktop host reports its window.
#pragma once

#include "platform/engine/math.h"

namespace platform {

class Screen {
public:
    virtual ~Screen() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // 0 when the platform cannot tell.
    virtual float Dpi() const = 0;
    // Pixels, from the bottom-left corner of the screen.
    virtual engine::Rect SafeArea() const = 0;
};

struct ScreenSettings {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    engine::Rect safeArea{0, 0, 1080, 1920};
};

class FixedScreen final : public Screen {
public:
    explicit FixedScreen(ScreenSettings settings = {}) : settings_(settings) {}
    int Width() const override { return settings_.width; }
    int Height() const override { return settings_.height; }
    float Dpi() const override { return settings_.dpi; }
    engine::Rect SafeArea() const override { return settings_.safeArea; }
    ScreenSettings& Settings() { return settings_; }

private:
    ScreenSettings settings_;
};

}  // namespace platform
