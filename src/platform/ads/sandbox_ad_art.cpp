/*
 * Paints the sandbox's test pictures pixel by pixel into RGBA byte buffers. Each picture starts as
 * a filled buffer from Blank, then receives block-letter text scaled to the buffer and centred;
 * the icon also gets a frame before its text. The drawing helpers share no mutable state, so a
 * picture depends only on its arguments.
 */
#include "platform/ads/sandbox_ad_art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform::ads {
namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

Rgba ToRgba(engine::Color c) {
    auto channel = [](float v) {
        // Clamping comes first so the cast cannot overflow a byte, and adding 0.5 rounds to
        // nearest: 0.5 becomes 127.5, then 128.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void Put(engine::TextureData& t, int x, int y, Rgba c) {
    // Rows are stored one after another at four bytes a pixel: in a texture 64 wide, x 3 and y 2
    // give (2 * 64 + 3) * 4 = 524. The caller must keep x and y inside the texture.
    auto* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::shared_ptr<engine::TextureData> Blank(int width, int height, Rgba fill, const char* label) {
    auto t = std::make_shared<engine::TextureData>();
    // A zero or negative size becomes 1, so the buffer has at least one pixel.
    t->width = std::max(1, width);
    t->height = std::max(1, height);
    t->rgba.resize(static_cast<std::size_t>(t->width) * t->height * 4);
    t->label = label;
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) Put(*t, x, y, fill);
    return t;
}

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
using Glyph = std::array<std::string_view, kGlyphHeight>;

// Only the letters of "TEST AD" have a shape. Any other character gives null and is drawn as a
// gap, so new wording needs its glyphs added here.
const Glyph* GlyphOf(char c) {
    static const Glyph t = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."};
    static const Glyph e = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
    static const Glyph s = {".####", "#....", "#....", ".###.", "....#", "....#", "####."};
    static const Glyph a = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
    static const Glyph d = {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."};
    switch (c) {
        case 'T':
            return &t;
        case 'E':
            return &e;
        case 'S':
            return &s;
        case 'A':
            return &a;
        case 'D':
            return &d;
        default:
            return nullptr;
    }
}

// Writes `text` in the block letters above, centred, as large as fits in the given shares of the
// texture's width and height.
void DrawCentredText(engine::TextureData& t, std::string_view text, Rgba ink, int widthPercent,
                     int heightPercent) {
    // Each letter takes five columns plus one of spacing, with none after the last: "AD" is 2 * 6
    // - 1 = 11 columns. The text must not be empty.
    const int columns = static_cast<int>(text.size()) * (kGlyphWidth + 1) - 1;
    // The tighter direction decides. For the 256 by 128 image, 204 / 41 gives 4 and 76 / 7 gives
    // 10, so each glyph cell becomes 4 by 4 pixels.
    const int scale = std::max(
        1, std::min(t.width * widthPercent / 100 / columns, t.height * heightPercent / 100 / kGlyphHeight));
    const int left = (t.width - columns * scale) / 2;
    const int top = (t.height - kGlyphHeight * scale) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = GlyphOf(text[i]);
        if (!glyph) continue;
        const int glyphLeft = left + static_cast<int>(i) * (kGlyphWidth + 1) * scale;
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                if ((*glyph)[gy][gx] != '#') continue;
                for (int py = 0; py < scale; ++py)
                    for (int px = 0; px < scale; ++px) {
                        const int x = glyphLeft + gx * scale + px, y = top + gy * scale + py;
                        // The scale never drops below 1, so text can be larger than a tiny
                        // texture; this check then clips it.
                        if (x >= 0 && y >= 0 && x < t.width && y < t.height) Put(t, x, y, ink);
                    }
            }
    }
}

}  // namespace

engine::Texture MakeTestAdIcon(engine::Color color, int size) {
    auto t = Blank(size, size, ToRgba(color), "sandbox test ad icon");
    // A 64-pixel icon gets a 4-pixel frame, and icons under 32 pixels still get one pixel.
    const int frame = std::max(1, t->width / 16);
    const Rgba white{255, 255, 255, 255};
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x)
            if (x < frame || y < frame || x >= t->width - frame || y >= t->height - frame)
                Put(*t, x, y, white);
    DrawCentredText(*t, "AD", white, 70, 50);
    return t;
}

engine::Texture MakeTestAdImage(int width, int height) {
    auto t = Blank(width, height, Rgba{24, 32, 64, 255}, "sandbox test ad image");
    DrawCentredText(*t, "TEST AD", Rgba{255, 214, 0, 255}, 80, 60);
    return t;
}

}  // namespace platform::ads
