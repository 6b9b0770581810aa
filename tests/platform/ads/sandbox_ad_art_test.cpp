#include "platform/ads/sandbox_ad_art.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace platform::ads {
namespace {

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
    EXPECT_EQ(CountPixels(*image, 24, 32, 64), 256 * 128 - ink);
}

TEST(SandboxAdArt, IconIsAWhiteAdMarkOnItsColourInsideAWhiteFrame) {
    const auto icon = MakeTestAdIcon(engine::Color{1, 0, 0, 1}, 32);
    ASSERT_EQ(icon->rgba.size(), 32u * 32u * 4u);
    // The frame is a sixteenth of the side: 2 pixels at 32. "AD" is 36 letter cells at 2x2 pixels.
    const int letters = 36 * 4;
    EXPECT_EQ(CountPixels(*icon, 255, 0, 0), 28 * 28 - letters);
    EXPECT_EQ(CountPixels(*icon, 255, 255, 255), 32 * 32 - 28 * 28 + letters);
}

}  // namespace
}  // namespace platform::ads
