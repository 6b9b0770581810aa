/*
 * Tests the conversions between the canvas, whose origin is at the bottom left, and drawable
 * pixels, which count down from the top. The canvas is scaled evenly and centred, with bars
 * filling the rest. Two helpers convert mouse points to pixels and fit the window to the display.
 */
#include "platform/desktop/canvas_mapping.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(CanvasMapping, FitsTheCanvasWithBarsOnTheLongSides) {
    // The scale is the smaller of the two ratios. For 1000x960 these are about 0.93 and 0.5, so
    // the canvas is 540 pixels wide and the 460 left over make two bars of 230.
    struct Case {
        const char* name;
        int pixelWidth, pixelHeight;
        float scale;
        PixelRect viewport;
    } cases[] = {
        {"exact phone shape", 540, 960, 0.5f, {0, 0, 540, 960}},
        {"high-DPI drawable of the same window", 1080, 1920, 1.0f, {0, 0, 1080, 1920}},
        {"wider window: bars left and right", 1000, 960, 0.5f, {230, 0, 540, 960}},
        {"taller window: bars top and bottom", 540, 1200, 0.5f, {0, 120, 540, 960}},
        {"odd leftover: bars in whole pixels", 541, 960, 0.5f, {0, 0, 540, 960}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasMapping mapping(1080, 1920, c.pixelWidth, c.pixelHeight);
        EXPECT_FLOAT_EQ(mapping.Scale(), c.scale);
        EXPECT_EQ(mapping.Viewport(), c.viewport);
    }
}

TEST(CanvasMapping, CanvasOriginIsBottomLeftAndPixelsCountDown) {
    CanvasMapping mapping(1080, 1920, 1000, 960);  // bars of 230 pixels left and right
    EXPECT_EQ(mapping.ToPixel({0, 0}), (engine::Vec2{230, 960}));
    EXPECT_EQ(mapping.ToPixel({0, 1920}), (engine::Vec2{230, 0}));
    EXPECT_EQ(mapping.ToPixel({1080, 1920}), (engine::Vec2{770, 0}));
    // A click in the window lands where the same canvas point was drawn.
    for (engine::Vec2 p : {engine::Vec2{0, 0}, engine::Vec2{540, 960}, engine::Vec2{123.5f, 1800}}) {
        engine::Vec2 back = mapping.ToCanvas(mapping.ToPixel(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
    // A click on a bar is outside the canvas, so it hits nothing.
    EXPECT_LT(mapping.ToCanvas({100, 480}).x, 0);
}

TEST(CanvasMapping, PixelRectCoversTheCanvasRectWhateverTheSignOfItsSize) {
    CanvasMapping mapping(1080, 1920, 540, 960);
    PixelRect expected{50, 860, 100, 50};  // canvas (100, 100) to (300, 200)
    // Both rects span the same corners, the second from the far one with negative sizes. The scale
    // is 0.5 and the top edge is canvas y 200, so the pixel top is 960 - 100 = 860.
    EXPECT_EQ(mapping.ToPixelRect({100, 100, 200, 100}), expected);
    EXPECT_EQ(mapping.ToPixelRect({300, 200, -200, -100}), expected);
}

TEST(CanvasMapping, EmptyWindowOrCanvasMapsToNothing) {
    // With a zero size there is no usable scale, so it stays 0 and ToCanvas must give the origin
    // and not divide by it.
    for (auto mapping : {CanvasMapping(1080, 1920, 0, 0), CanvasMapping(0, 0, 540, 960), CanvasMapping()}) {
        EXPECT_EQ(mapping.Scale(), 0);
        EXPECT_EQ(mapping.Viewport(), PixelRect{});
        EXPECT_EQ(mapping.ToCanvas({10, 10}), (engine::Vec2{}));
    }
}

TEST(CanvasMapping, MousePointsBecomeDrawablePixelsOnHighDpiWindows) {
    EXPECT_EQ(PointsToPixels({270, 480}, 540, 960, 1080, 1920), (engine::Vec2{540, 960}));
    EXPECT_EQ(PointsToPixels({270, 480}, 540, 960, 540, 960), (engine::Vec2{270, 480}));
    // A window size of 0 gives no ratio, so the point comes back unchanged.
    EXPECT_EQ(PointsToPixels({5, 7}, 0, 0, 1080, 1920), (engine::Vec2{5, 7}));
}

// The window only shrinks, by the tighter ratio. A usable height of 720 gives 720 / 960 = 0.75 and
// so 405x720; a width of 270 gives 0.5 and 270x480.
TEST(CanvasMapping, WindowShrinksToTheDisplayKeepingItsShape) {
    struct Case {
        const char* name;
        WindowSize usable, expected;
    } cases[] = {
        {"fits as asked", {1920, 1080}, {540, 960}},
        {"laptop screen: as tall as it can be", {1366, 720}, {405, 720}},
        {"narrow display: as wide as it can be", {270, 1920}, {270, 480}},
        {"display unknown", {0, 0}, {540, 960}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitWindowSize({540, 960}, c.usable), c.expected);
    }
}

}  // namespace
}  // namespace desktop
