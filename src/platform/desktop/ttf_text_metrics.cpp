#include "platform/desktop/ttf_text_metrics.h"

#include <SDL2/SDL_ttf.h>

#include <stdexcept>

namespace desktop {

namespace {

constexpr int kMeasureSize = 128;
// Enough for every text of a session; beyond it the cache starts again rather than grow.
constexpr std::size_t kMaxCachedWidths = 20000;

}  // namespace

TtfTextMetrics::TtfTextMetrics(FontFiles files) : files_(std::move(files)) {
    measureRegular_ = Open(files_.regular, kMeasureSize);
    measureBold_ = Open(files_.bold, kMeasureSize);
    if (files_.bold == files_.regular) TTF_SetFontStyle(measureBold_, TTF_STYLE_BOLD);
    lineSkip_ = static_cast<float>(TTF_FontLineSkip(measureRegular_)) / kMeasureSize;
    ascent_ = static_cast<float>(TTF_FontAscent(measureRegular_)) / kMeasureSize;
}

TtfTextMetrics::~TtfTextMetrics() {
    for (auto& [key, font] : renderFonts_) TTF_CloseFont(font);
    if (measureBold_) TTF_CloseFont(measureBold_);
    if (measureRegular_) TTF_CloseFont(measureRegular_);
}

TTF_Font* TtfTextMetrics::Open(const std::string& file, int pixelSize) const {
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) throw std::runtime_error("cannot open the font '" + file + "': " + TTF_GetError());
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
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = renderFonts_.find(key); it != renderFonts_.end()) return it->second;
    TTF_Font* font = Open(bold ? files_.bold : files_.regular, pixelSize);
    if (bold && files_.bold == files_.regular) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    renderFonts_.emplace(key, font);
    return font;
}

}  // namespace desktop
