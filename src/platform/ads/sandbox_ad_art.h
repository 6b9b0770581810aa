// Pictures for the sandbox's native ads, drawn in code so that no asset file is needed and nobody can take
// a sandbox ad for a real one: a plain coloured icon and a large image that reads "TEST AD".
// Never loads files.
#pragma once

#include "platform/engine/math.h"
#include "platform/engine/texture.h"

namespace platform::ads {

// A square of the colour inside a white frame.
engine::Texture MakeTestAdIcon(engine::Color color, int size = 64);
// Dark background with "TEST AD" in yellow block letters, as large as fits.
engine::Texture MakeTestAdImage(int width = 256, int height = 128);

}  // namespace platform::ads
