// FontFiles: the font files the desktop draws with, found through fontconfig (DejaVu Sans, which
// covers Latin and Cyrillic, or what fontconfig substitutes for it). It only looks files up; it
// never opens or caches a font, and it ends fontconfig when done (nothing else in the program uses
// it), so call it from one thread at a time.
#pragma once

#include <string>

namespace desktop {

struct FontFiles {
    std::string regular;
    std::string bold;  // may equal `regular` when no bold face is installed

    // Throws std::runtime_error, saying which package to install, when fontconfig finds no font.
    static FontFiles Find(const std::string& family = "DejaVu Sans");
};

}  // namespace desktop
