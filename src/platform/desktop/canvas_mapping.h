// CanvasMapping: where the layout's canvas lies in the window. One uniform scale fits the reference
// size into the drawable area, centred, with bars on the sides that are too long (letterboxing);
// canvas units have their origin at the bottom left with y up, pixels at the top left with y down.
// Pure arithmetic: it never touches SDL, so taps and drawing agree by construction.
#pragma once

#include "platform/engine/math.h"

namespace desktop {

// A rectangle in pixels: top-left corner and size, y down.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(engine::Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    friend bool operator==(PixelRect, PixelRect) = default;
};

class CanvasMapping {
public:
    CanvasMapping() = default;
    // A reference or output size of 0 or less maps everything to a zero-sized viewport.
    CanvasMapping(float referenceWidth, float referenceHeight, int pixelWidth, int pixelHeight);

    float Scale() const { return scale_; }
    // The canvas's area in pixels; outside it are the bars.
    PixelRect Viewport() const { return viewport_; }
    float ReferenceWidth() const { return referenceWidth_; }
    float ReferenceHeight() const { return referenceHeight_; }

    engine::Vec2 ToPixel(engine::Vec2 canvas) const;
    engine::Vec2 ToCanvas(engine::Vec2 pixel) const;
    // The pixel rectangle covering a canvas rectangle (a negative size is normalised).
    PixelRect ToPixelRect(engine::Rect canvas) const;
    float ToPixels(float canvasLength) const { return canvasLength * scale_; }

private:
    float referenceWidth_ = 0, referenceHeight_ = 0;
    float scale_ = 0;
    PixelRect viewport_;
};

// Window coordinates (points) to drawable pixels: on a high-DPI screen a window has more pixels
// than points, and mouse events come in points.
engine::Vec2 PointsToPixels(engine::Vec2 point, int windowWidth, int windowHeight, int pixelWidth,
                            int pixelHeight);

struct WindowSize {
    int width = 0, height = 0;
    friend bool operator==(WindowSize, WindowSize) = default;
};

// The largest size of the requested shape that fits the usable area of the display (a phone-shaped
// window must not be taller than a laptop's screen). A usable area of 0 keeps the request.
WindowSize FitWindowSize(WindowSize requested, WindowSize usable);

}  // namespace desktop
