#include "platform/desktop/ttf_text_metrics.h"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace desktop {

namespace {

constexpr int kMeasureSize = 128;
// Enough for every text of a session; beyond it the cache starts again rather than grow.
constexpr std::size_t kMaxCachedWidths = 20000;

}  // namespace

TtfTextMetrics::MappedFile::MappedFile(const std::string& file) {
    if (file.empty()) return;
    // Non-blocking, so that a pipe named as the font is refused below instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= std::numeric_limits<int>::max()) {
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            data_ = static_cast<const char*>(mapped);
            size_ = static_cast<std::size_t>(info.st_size);
        }
    }
    if (fd >= 0) ::close(fd);
    if (data_ == nullptr) throw std::runtime_error("cannot read the font '" + file + "'");
}

TtfTextMetrics::MappedFile::~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
}

TtfTextMetrics::TtfTextMetrics(FontFiles files)
    : files_(std::move(files)),
      regularFile_(files_.regular),
      boldFile_(files_.bold == files_.regular ? std::string() : files_.bold) {
    // SDL2_ttf counts its starts: each start is ended by one TTF_Quit.
    if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL2_ttf: ") + TTF_GetError());
    try {
        measureRegular_ = Open(false, kMeasureSize);
        measureBold_ = Open(true, kMeasureSize);
    } catch (...) {
        if (measureRegular_) TTF_CloseFont(measureRegular_);
        TTF_Quit();
        throw;
    }
    if (files_.bold == files_.regular) TTF_SetFontStyle(measureBold_, TTF_STYLE_BOLD);
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(measureRegular_)) / kMeasureSize;
    ascent_ = static_cast<float>(TTF_FontAscent(measureRegular_)) / kMeasureSize;
    // A font's first measurement readies its shaping tables (about a millisecond) and each glyph's
    // first use loads it: done here for the common letters, that cost falls where the fonts are
    // opened (off the main thread, on the desktop) instead of in the first frame.
    std::string letters;
    for (char c = ' '; c <= '~'; ++c) letters += c;
    int w = 0, h = 0;
    TTF_SizeUTF8(measureRegular_, letters.c_str(), &w, &h);
    TTF_SizeUTF8(measureBold_, letters.c_str(), &w, &h);
}

TtfTextMetrics::~TtfTextMetrics() {
    for (auto& face : renderFaces_)
        if (face.font) TTF_CloseFont(face.font);
    if (measureBold_) TTF_CloseFont(measureBold_);
    if (measureRegular_) TTF_CloseFont(measureRegular_);
    TTF_Quit();
}

TTF_Font* TtfTextMetrics::Open(bool bold, int pixelSize) const {
    const MappedFile& file = bold && !boldFile_.Empty() ? boldFile_ : regularFile_;
    // The font reads its file from memory that outlives it; the stream goes with the font.
    TTF_Font* font =
        TTF_OpenFontRW(SDL_RWFromConstMem(file.Data(), static_cast<int>(file.Size())), 1, pixelSize);
    if (!font)
        throw std::runtime_error("cannot open the font '" + (bold ? files_.bold : files_.regular) +
                                 "': " + TTF_GetError());
    // Sub-pixel positioning keeps advances proportional to the size, so measuring at one size and
    // drawing at another agree to within a pixel.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    TTF_SetFontKerning(font, 1);
    return font;
}

float TtfTextMetrics::Width(std::string_view utf8, float fontSize, bool bold) const {
    if (utf8.empty()) return 0;
    auto& cache = widths_[bold ? 1 : 0];
    std::string key(utf8);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= kMaxCachedWidths) cache.clear();
        int w = 0, h = 0;
        if (TTF_SizeUTF8(bold ? measureBold_ : measureRegular_, key.c_str(), &w, &h) != 0) w = 0;
        it = cache.emplace(std::move(key), static_cast<float>(w) / kMeasureSize).first;
    }
    return it->second * fontSize;
}

float TtfTextMetrics::LineHeight(float fontSize) const {
    return lineSkip_ * fontSize;
}

float TtfTextMetrics::Ascent(float fontSize) const {
    return ascent_ * fontSize;
}

TTF_Font* TtfTextMetrics::RenderFont(int pixelSize, bool bold) const {
    if (pixelSize < 1) pixelSize = 1;
    RenderFace& face = renderFaces_[bold ? 1 : 0];
    if (!face.font) {
        face.font = Open(bold, pixelSize);
        if (bold && files_.bold == files_.regular) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
        face.pixelSize = pixelSize;
    } else if (face.pixelSize != pixelSize) {
        // Sets the face's scale and drops the glyphs cached at the old size; its tables stay.
        if (TTF_SetFontSize(face.font, pixelSize) != 0)
            throw std::runtime_error("cannot set the font '" + (bold ? files_.bold : files_.regular) +
                                     "' to " + std::to_string(pixelSize) + " px: " + TTF_GetError());
        face.pixelSize = pixelSize;
    }
    return face.font;
}

}  // namespace desktop
