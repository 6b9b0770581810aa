/*
 * Checks the drawn test ad image and icon by counting pixels of exact colours, and checks that the
 * list of rectangles describing the image covers the same pixels as the image itself. The expected
 * counts come from the number of lit letter cells times the pixels per cell, so a change to
 * glyphs, scale or colours shows up as a wrong number.
 */
#include "platform/ads/sandbox_ad_art.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform::ads {
namespace {

// A pixel counts only when it is fully opaque as well as of the given colour. Each comparison adds
// 0 or 1.
int CountPixels(const engine::TextureData& t, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < t.rgba.size(); i += 4)
        count += t.rgba[i] == r && t.rgba[i + 1] == g && t.rgba[i + 2] == b && t.rgba[i + 3] == 255;
    return count;
}

TEST(SandboxAdArt, TestAdImageCarriesItsLettersOnABackground) {
    const auto image = MakeTestAdImage(256, 128);
    ASSERT_EQ(image->width, 256);
    ASSERT_EQ(image->height, 128);
    ASSERT_EQ(image->rgba.size(), 256u * 128u * 4u);
    const int ink = CountPixels(*image, 255, 214, 0);
    // "TEST AD" lights 91 cells of its 5x7 glyphs; at a scale of 4 each cell covers 16 pixels.
    EXPECT_EQ(ink, 91 * 16);
    // Everything that is not ink must be background: 32768 - 1456 = 31312 pixels, which leaves no
    // room for blended edges.
    EXPECT_EQ(CountPixels(*image, 24, 32, 64), 256 * 128 - ink);
}

TEST(SandboxAdArt, TheImagesShapesAreWhatItPaints) {
    // Sizes whose letters scale by their width, by their height, and not at all (scale 1, cut off).
    for (const auto& [width, height] : {std::pair{256, 128}, std::pair{640, 100}, std::pair{30, 5}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const auto image = MakeTestAdImage(width, height);
        const TestAdImageShapes shapes = TestAdImageShapesOf(width, height);
        ASSERT_FALSE(shapes.blocks.empty());
        // A mask of the pixels the rectangles cover, stored row by row like the image.
        std::vector<bool> inked(static_cast<std::size_t>(width) * height, false);
        for (const engine::Rect& block : shapes.blocks) {
            // The bounds are asserted before the mask is written, because a block reaching outside
            // would index past its end.
            ASSERT_GE(block.x, 0);
            ASSERT_GE(block.y, 0);
            ASSERT_LE(block.x + block.width, static_cast<float>(width));
            ASSERT_LE(block.y + block.height, static_cast<float>(height));
            for (int y = static_cast<int>(block.y); y < static_cast<int>(block.y + block.height); ++y)
                for (int x = static_cast<int>(block.x); x < static_cast<int>(block.x + block.width); ++x)
                    inked[static_cast<std::size_t>(y) * width + x] = true;
        }
        int differ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto* p = &image->rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                const bool ink = p[0] == 255 && p[1] == 214 && p[2] == 0;
                const bool background = p[0] == 24 && p[1] == 32 && p[2] == 64;
                // Checks both directions: a covered pixel must be ink and an uncovered one
                // background, so missing and surplus blocks both count.
                differ += inked[static_cast<std::size_t>(y) * width + x] ? !ink : !background;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_NEAR(shapes.ink.r, 1, 1e-6);
        EXPECT_NEAR(shapes.ink.g, 214 / 255.0, 1e-6);
        EXPECT_NEAR(shapes.background.b, 64 / 255.0, 1e-6);
    }
}

TEST(SandboxAdArt, IconIsAWhiteAdMarkOnItsColourInsideAWhiteFrame) {
    const auto icon = MakeTestAdIcon(engine::Color{1, 0, 0, 1}, 32);
    ASSERT_EQ(icon->rgba.size(), 32u * 32u * 4u);
    // The frame is a sixteenth of the side: 2 pixels at 32. "AD" is 36 letter cells at 2x2 pixels.
    const int letters = 36 * 4;
    // Inside the frame 28 * 28 = 784 pixels remain, of which 144 are letters, leaving 640 red.
    // White is the frame's 240 plus the letters, 384.
    EXPECT_EQ(CountPixels(*icon, 255, 0, 0), 28 * 28 - letters);
    EXPECT_EQ(CountPixels(*icon, 255, 255, 255), 32 * 32 - 28 * 28 + letters);
}

}  // namespace
}  // namespace platform::ads
