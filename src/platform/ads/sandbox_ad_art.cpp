/*
 * Paints the sandbox's native-ad pictures into RGBA buffers, one pixel at a time.
 * CentredTextBlocks turns a text into rectangles using a tiny built-in font, and Paint fills those
 * rectangles in one ink. MakeTestAdIcon frames a coloured square and letters it, while
 * MakeTestAdImage paints the shapes that TestAdImageShapesOf computes, so picture and shapes
 * cannot drift apart. Sizes below one pixel are raised to one before anything is drawn.
 */
#include "platform/ads/sandbox_ad_art.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform::ads {
namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Each channel is clamped to 0..1 and rounded to the nearest byte: 0.5 gives 127.5 + 0.5 = 128,
// and 214 / 255 comes back as 214.
Rgba ToRgba(engine::Color c) {
    auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Rows are stored one after another, four bytes per pixel. There is no bounds check, so callers
// must keep x and y inside the image.
void Put(engine::TextureData& t, int x, int y, Rgba c) {
    auto* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

std::shared_ptr<engine::TextureData> Blank(int width, int height, Rgba fill, const char* label) {
    auto t = std::make_shared<engine::TextureData>();
    t->width = std::max(1, width);
    t->height = std::max(1, height);
    // The cast comes first so that the product is computed in size_t and not in int.
    t->rgba.resize(static_cast<std::size_t>(t->width) * t->height * 4);
    t->label = label;
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) Put(*t, x, y, fill);
    return t;
}

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
using Glyph = std::array<std::string_view, kGlyphHeight>;

// Covers just the letters of "AD" and "TEST AD". Other characters, the space included, give null.
// The glyphs are static, so the returned pointer stays valid.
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

// The blocks of `text` in the block letters above, centred, as large as fits in the given shares of
// a width x height image: one rectangle per run of lit cells in a glyph's row, clipped to the image.
std::vector<engine::Rect> CentredTextBlocks(int width, int height, std::string_view text, int widthPercent,
                                            int heightPercent) {
    // Each character takes five columns plus one of spacing, with none after the last: "TEST AD"
    // needs 7 * 6 - 1 = 41.
    const int columns = static_cast<int>(text.size()) * (kGlyphWidth + 1) - 1;
    // The tighter side decides. At 256 x 128 with 80 and 60 percent, the width allows 204 / 41 = 4
    // and the height 76 / 7 = 10, so a cell is 4 pixels. The scale never drops below 1, even when
    // the text is then larger than the image.
    const int scale = std::max(
        1, std::min(width * widthPercent / 100 / columns, height * heightPercent / 100 / kGlyphHeight));
    // Negative when the text is wider than the image: a width of 20 gives (20 - 41) / 2 = -10, and
    // the clipping below cuts off what falls outside.
    const int left = (width - columns * scale) / 2;
    const int top = (height - kGlyphHeight * scale) / 2;
    std::vector<engine::Rect> blocks;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = GlyphOf(text[i]);
        // A character without a glyph still keeps its place, because positions come from the index
        // i. That makes the gap in "TEST AD".
        if (!glyph) continue;
        const int glyphLeft = left + static_cast<int>(i) * (kGlyphWidth + 1) * scale;
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth;) {
                if ((*glyph)[gy][gx] != '#') {
                    ++gx;
                    continue;
                }
                // Neighbouring lit cells become one block: the top row of T is a single rectangle
                // of 5 cells, 20 pixels wide at scale 4.
                int run = 1;
                while (gx + run < kGlyphWidth && (*glyph)[gy][gx + run] == '#') ++run;
                const int x0 = std::max(0, glyphLeft + gx * scale), y0 = std::max(0, top + gy * scale);
                const int x1 = std::min(width, glyphLeft + (gx + run) * scale);
                const int y1 = std::min(height, top + (gy + 1) * scale);
                // Blocks clipped away entirely are dropped, so those returned have a positive size
                // and lie inside the image.
                if (x1 > x0 && y1 > y0)
                    blocks.push_back(engine::Rect{static_cast<float>(x0), static_cast<float>(y0),
                                                  static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)});
                gx += run;
            }
    }
    return blocks;
}

// Blocks must have been computed for an image of this size, since Put does not check. Their
// coordinates are whole numbers held as floats, so the casts lose nothing.
void Paint(engine::TextureData& t, const std::vector<engine::Rect>& blocks, Rgba ink) {
    for (const engine::Rect& block : blocks) {
        const int x0 = static_cast<int>(block.x), y0 = static_cast<int>(block.y);
        for (int y = y0; y < y0 + static_cast<int>(block.height); ++y)
            for (int x = x0; x < x0 + static_cast<int>(block.width); ++x) Put(t, x, y, ink);
    }
}

constexpr engine::Color kImageBackground{24 / 255.0f, 32 / 255.0f, 64 / 255.0f, 1};
constexpr engine::Color kImageInk{1, 214 / 255.0f, 0, 1};

}  // namespace

engine::Texture MakeTestAdIcon(engine::Color color, int size) {
    auto t = Blank(size, size, ToRgba(color), "sandbox test ad icon");
    // A sixteenth of the side, at least one pixel: 4 pixels for a 64-pixel icon.
    const int frame = std::max(1, t->width / 16);
    const Rgba white{255, 255, 255, 255};
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x)
            if (x < frame || y < frame || x >= t->width - frame || y >= t->height - frame)
                Put(*t, x, y, white);
    Paint(*t, CentredTextBlocks(t->width, t->height, "AD", 70, 50), white);
    return t;
}

engine::Texture MakeTestAdImage(int width, int height) {
    const TestAdImageShapes shapes = TestAdImageShapesOf(width, height);
    auto t = Blank(width, height, ToRgba(shapes.background), "sandbox test ad image");
    Paint(*t, shapes.blocks, ToRgba(shapes.ink));
    return t;
}

// Clamps the size just as Blank does, so the blocks fit the buffer MakeTestAdImage paints them
// into even for a zero or negative size.
TestAdImageShapes TestAdImageShapesOf(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    return {kImageBackground, kImageInk, CentredTextBlocks(width, height, "TEST AD", 80, 60)};
}

}  // namespace platform::ads
