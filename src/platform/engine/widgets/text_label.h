// TextLabel: UTF-8 text drawn in its rectangle, wrapped and aligned, with light rich-text markup:
// <b>bold</b> and <link="ID">text</link>. Links are laid out like the rest of the text, so the same
// layout answers which link lies under a tap (FindIntersectingLink) and tells the desktop where to
// draw. Glyph widths come from TextMetrics: the desktop's real font, or an even estimate headless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/widgets/graphic.h"

namespace layout {
class ComponentFields;
}

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Width of a UTF-8 string at a font size, in canvas units.
    virtual float Width(std::string_view utf8, float fontSize, bool bold) const = 0;
    virtual float LineHeight(float fontSize) const = 0;
};

// Every character half a font size wide: good enough to lay out and hit-test without a font.
class EstimatedTextMetrics final : public TextMetrics {
public:
    float Width(std::string_view utf8, float fontSize, bool bold) const override;
    float LineHeight(float fontSize) const override { return fontSize * 1.25f; }
};

struct TextPiece {
    std::string text;
    float x = 0, y = 0;  // top-left corner of the piece, canvas units
    float width = 0, height = 0;
    int link = -1;  // index into the label's links, or -1
    bool bold = false;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    float height = 0;    // of the whole block
    float fontSize = 0;  // the size the text was laid out at (below the label's when fitted)
};

// Its settings are behind setters, which note a change for the hosts that draw.
class TextLabel : public Graphic {
public:
    TextLabel() { raycastTarget = false; }

    const std::string& Text() const { return text_; }
    void SetText(std::string value);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool RichText() const { return richText_; }
    void SetRichText(bool rich);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    Color LinkColor() const { return linkColor_; }
    void SetLinkColor(Color color);
    // Best fit: a text that leaves its box at the font size (too many lines for its height, or a word
    // wider than it) is laid out at the largest smaller size that fits, down to the minimum size;
    // one that fits nowhere is laid out at the minimum. A zero minimum turns it off.
    float MinFontSize() const { return minFontSize_; }
    void SetMinFontSize(float size);

    // The text without markup (what a reader sees).
    std::string PlainText() const;
    // Link identifiers in order of appearance.
    std::vector<std::string> LinkIds() const;
    TextLayout Layout(const TextMetrics& metrics) const;
    // The index of the link whose laid-out text contains the canvas point, or -1.
    int FindIntersectingLink(Vec2 point, const TextMetrics& metrics) const;

    static void Describe(layout::ComponentFields& f);

private:
    std::string text_;
    float fontSize_ = 40;
    TextAlignment alignment_ = TextAlignment::Center;
    bool wrap_ = true;
    bool richText_ = true;
    bool bold_ = false;
    Color linkColor_{0.16f, 0.45f, 0.95f, 1};
    float minFontSize_ = 0;
};

}  // namespace engine
