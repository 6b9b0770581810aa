// Pictures for the sandbox's native ads, drawn in code so that no asset file is needed and nobody can take
// a sandbox ad for a real one: a plain coloured icon and a large image that reads "TEST AD".
// Never loads files.
#pragma once

#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/texture.h"

namespace platform::ads {

// A square of the colour inside a white frame.
engine::Texture MakeTestAdIcon(engine::Color color, int size = 64);
// Dark background with "TEST AD" in yellow block letters, as large as fits.
engine::Texture MakeTestAdImage(int width = 256, int height = 128);

// The same image as shapes, for a drawer that fills rectangles instead of keeping a picture: the
// background's colour, the letters' colour and the letters' blocks in pixels of a width x height
// image (x from the left, y from the top; each block a horizontal run of lit cells of one glyph row).
// MakeTestAdImage paints exactly these.
struct TestAdImageShapes {
    engine::Color background;
    engine::Color ink;
    std::vector<engine::Rect> blocks;
};
TestAdImageShapes TestAdImageShapesOf(int width, int height);

}  // namespace platform::ads
