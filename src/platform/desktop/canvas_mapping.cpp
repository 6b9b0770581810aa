/*
 * Computes one scale and one viewport in the constructor, then converts points and rectangles
 * between canvas and pixels from those two values, so both directions stay inverse to each other.
 * The free functions at the end keep no state: one turns window points into pixels, the other
 * shrinks a window size to fit the display.
 */
#include "platform/desktop/canvas_mapping.h"

#include <algorithm>
#include <cmath>

namespace desktop {

CanvasMapping::CanvasMapping(float referenceWidth, float referenceHeight, int pixelWidth, int pixelHeight)
    : referenceWidth_(referenceWidth), referenceHeight_(referenceHeight) {
    // Leaves scale and viewport at zero, which ToCanvas checks before dividing; the reference size
    // is still stored.
    if (referenceWidth <= 0 || referenceHeight <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return;
    // The smaller ratio keeps both sides inside the output: 1080x1920 in 1000x1000 pixels gives
    // about 0.52, a 562.5x1000 viewport and, after flooring, x = 218.
    scale_ = std::min(static_cast<float>(pixelWidth) / referenceWidth,
                      static_cast<float>(pixelHeight) / referenceHeight);
    float w = referenceWidth * scale_, h = referenceHeight * scale_;
    // Whole-pixel bars keep the canvas edge sharp instead of blending it into the bar.
    float x = std::floor((static_cast<float>(pixelWidth) - w) / 2);
    float y = std::floor((static_cast<float>(pixelHeight) - h) / 2);
    viewport_ = {x, y, w, h};
}

engine::Vec2 CanvasMapping::ToPixel(engine::Vec2 canvas) const {
    return {viewport_.x + canvas.x * scale_, viewport_.y + (referenceHeight_ - canvas.y) * scale_};
}

engine::Vec2 CanvasMapping::ToCanvas(engine::Vec2 pixel) const {
    if (scale_ <= 0) return {};
    return {(pixel.x - viewport_.x) / scale_, referenceHeight_ - (pixel.y - viewport_.y) / scale_};
}

PixelRect CanvasMapping::ToPixelRect(engine::Rect canvas) const {
    float x0 = std::min(canvas.x, canvas.x + canvas.width), x1 = std::max(canvas.x, canvas.x + canvas.width);
    float y0 = std::min(canvas.y, canvas.y + canvas.height),
          y1 = std::max(canvas.y, canvas.y + canvas.height);
    // The y axis flips, so the canvas's upper edge, y1, becomes the pixel rectangle's top.
    engine::Vec2 topLeft = ToPixel({x0, y1});
    return {topLeft.x, topLeft.y, (x1 - x0) * scale_, (y1 - y0) * scale_};
}

engine::Vec2 PointsToPixels(engine::Vec2 point, int windowWidth, int windowHeight, int pixelWidth,
                            int pixelHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return point;
    return {point.x * static_cast<float>(pixelWidth) / static_cast<float>(windowWidth),
            point.y * static_cast<float>(pixelHeight) / static_cast<float>(windowHeight)};
}

WindowSize FitWindowSize(WindowSize requested, WindowSize usable) {
    if (usable.width <= 0 || usable.height <= 0 || requested.width <= 0 || requested.height <= 0)
        return requested;
    if (requested.width <= usable.width && requested.height <= usable.height) return requested;
    // 1080x1920 in a usable 1440x900 scales by 0.46875 to 506x900.
    double scale = std::min(static_cast<double>(usable.width) / requested.width,
                            static_cast<double>(usable.height) / requested.height);
    // Truncation never exceeds the usable area, but could turn a very thin side into 0, hence the
    // minimum of 1.
    return {std::max(1, static_cast<int>(requested.width * scale)),
            std::max(1, static_cast<int>(requested.height * scale))};
}

}  // namespace desktop
