// TtfTextMetrics: the real font's measurements in canvas units, so that text labels wrap, align and
// hit-test their links exactly where the desktop draws them, and the fonts it draws with at each
// pixel size. Widths are measured once at a large size and scaled, which keeps a layout the same
// whatever the window's size. The font files are mapped into memory once and each is opened twice,
// once to measure and once to draw: the drawing face is set to each pixel size as it is asked for
// (a face per size held its own tables, shaping data and glyph cache, about 0.15 MiB each), and
// only the parts of a file the fonts read (its tables, the glyphs drawn) are loaded. It keeps
// SDL2_ttf started while it lives. It may be made on another thread (the desktop opens its fonts
// while the window is being made); from then on, main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/desktop/font_files.h"
#include "platform/engine/widgets/text_label.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace desktop {

class TtfTextMetrics final : public engine::TextMetrics {
public:
    // Throws std::runtime_error naming the file when a font cannot be read or opened, or with
    // SDL2_ttf's reason when it cannot start.
    explicit TtfTextMetrics(FontFiles files);
    ~TtfTextMetrics() override;
    TtfTextMetrics(const TtfTextMetrics&) = delete;
    TtfTextMetrics& operator=(const TtfTextMetrics&) = delete;

    float Width(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override;
    // From the top of a line to its baseline.
    float Ascent(float fontSize) const;

    // The font to draw with, set to a pixel size: it stays at that size until the next call for the
    // same boldness, so use it before asking again. Opened on first use, kept while this lives.
    TTF_Font* RenderFont(int pixelSize, bool bold) const;

private:
    // A font file mapped read-only for the life of the fonts opened from it.
    class MappedFile {
    public:
        // An empty name maps nothing. Throws std::runtime_error naming the file when it cannot be
        // opened, is empty or cannot be mapped.
        explicit MappedFile(const std::string& file);
        ~MappedFile();
        MappedFile(const MappedFile&) = delete;
        MappedFile& operator=(const MappedFile&) = delete;

        const char* Data() const { return data_; }
        std::size_t Size() const { return size_; }
        bool Empty() const { return size_ == 0; }

    private:
        const char* data_ = nullptr;
        std::size_t size_ = 0;
    };

    TTF_Font* Open(bool bold, int pixelSize) const;

    FontFiles files_;
    MappedFile regularFile_;
    MappedFile boldFile_;  // empty when the bold face is the regular file
    TTF_Font* measureRegular_ = nullptr;
    TTF_Font* measureBold_ = nullptr;
    float lineSkip_ = 0;  // per unit of font size
    float ascent_ = 0;
    mutable std::unordered_map<std::string, float> widths_[2];  // per unit of font size
    // Regular and bold, each with the pixel size it was last set to.
    struct RenderFace {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    mutable RenderFace renderFaces_[2];
};

}  // namespace desktop
