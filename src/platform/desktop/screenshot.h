// Screenshot: saves what the window shows as a PNG file, for the scenario command `screenshot`.
// It reads the pixels of the frame just drawn (before it is presented) and makes the file's folder
// when needed; it draws nothing itself.
#pragma once

#include <string>

namespace desktop {

class SdlRenderer;

// Throws std::runtime_error saying what failed (reading the pixels, making the folder, writing).
void SaveScreenshot(const SdlRenderer& renderer, const std::string& file);

}  // namespace desktop
