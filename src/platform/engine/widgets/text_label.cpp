/*
 * Turns a label's marked-up text into pieces with a position, a width, a link and a weight, placed
 * inside the object's rectangle. Markup is first split into spans, spans into words, and words
 * into lines that are then aligned. If the result overflows and a smaller minimum size is set, the
 * layout is repeated at other font sizes. No layout is kept: a link lookup lays the text out
 * again, so it needs the metrics the text is drawn with. The setters note a visual change only
 * when a value really differs.
 */
#include "platform/engine/widgets/text_label.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/visual_revision.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/layout/fields.h"

namespace layout {
// LayOut takes these numbers apart as row * 3 + column, so their order matters: Right is 5, which
// gives row 1 (middle) and column 2 (right).
template <>
struct EnumNames<engine::TextAlignment> {
    static constexpr std::pair<const char*, int> values[] = {
        {"TopLeft", 0}, {"Top", 1},        {"TopRight", 2}, {"Left", 3},       {"Center", 4},
        {"Right", 5},   {"BottomLeft", 6}, {"Bottom", 7},   {"BottomRight", 8}};
};
}  // namespace layout

namespace engine {

namespace {

struct Span {
    std::string text;
    // Index into the list of link ids, or -1 outside a link.
    int link = -1;
    bool bold = false;
};

// Splits markup into spans; unknown tags stay as text.
std::vector<Span> ParseMarkup(const std::string& text, bool rich, bool baseBold,
                              std::vector<std::string>* links) {
    // Without a links list every link gets index 0, so such a caller can use only the text and the
    // weight.
    std::vector<Span> spans;
    if (!rich) {
        spans.push_back({text, -1, baseBold});
        return spans;
    }
    int link = -1;
    // A depth rather than a flag, so an inner closing tag leaves the outer bold on: in
    // "<b>a<b>b</b>c</b>" the c is still bold.
    int boldDepth = baseBold ? 1 : 0;
    std::string current;
    // Has to run before a tag changes link or boldDepth, because the text gathered so far belongs
    // to the old state. An empty run adds no span.
    auto flush = [&] {
        if (!current.empty()) spans.push_back({current, link, boldDepth > 0});
        current.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            auto close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    if (boldDepth > 0) --boldDepth;
                } else if (tag.rfind("link=", 0) == 0) {
                    flush();
                    std::string id = tag.substr(5);
                    // Only a matching pair of quotes is stripped; the size check keeps a lone
                    // quote from counting as both ends.
                    if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') &&
                        id.back() == id.front())
                        id = id.substr(1, id.size() - 2);
                    if (links) links->push_back(id);
                    link = links ? static_cast<int>(links->size()) - 1 : 0;
                } else if (tag == "/link") {
                    flush();
                    link = -1;
                } else {
                    // An unknown tag gives up just its '<' as text and scanning resumes at the
                    // next character. So "<<b>x" yields a plain "<" and then a bold x.
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += text[i++];
    }
    flush();
    return spans;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    // Counts the bytes that don't continue a UTF-8 sequence, so a two-byte "é" counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Whether every line lies inside the box and the lines fit its height.
bool Fits(const TextLayout& layout, const Rect& box, const TextMetrics& metrics) {
    if (layout.height > box.height + 0.5f) return false;
    for (const auto& piece : layout.pieces) {
        // Spaces at a piece's end may hang over the edge, and a piece of nothing but spaces can't
        // make the text overflow.
        auto end = piece.text.find_last_not_of(' ');
        if (end == std::string::npos) continue;
        float width =
            metrics.Width(std::string_view(piece.text).substr(0, end + 1), layout.fontSize, piece.bold);
        if (piece.x < box.x - 0.5f || piece.x + width > box.x + box.width + 0.5f) return false;
    }
    return true;
}

// The text laid out at one font size.
TextLayout LayOut(const std::vector<Span>& spans, const Rect& box, float fontSize, bool wrap,
                  TextAlignment alignment, const TextMetrics& metrics) {
    float lineHeight = metrics.LineHeight(fontSize);

    // Break spans into words (keeping the spaces with the word before) and lay them in lines.
    struct Word {
        std::string text;
        int link;
        bool bold;
        bool newline;
    };
    std::vector<Word> words;
    for (auto& span : spans) {
        std::string word;
        // Going byte by byte can't split a UTF-8 character, since its multi-byte sequences never
        // contain the byte of a space or a newline.
        for (char ch : span.text) {
            if (ch == '\n') {
                if (!word.empty()) words.push_back({word, span.link, span.bold, false});
                word.clear();
                words.push_back({"", -1, false, true});
            } else {
                word += ch;
                if (ch == ' ') {
                    words.push_back({word, span.link, span.bold, false});
                    word.clear();
                }
            }
        }
        if (!word.empty()) words.push_back({word, span.link, span.bold, false});
    }

    // Measured once, parallel to words, because the width search below runs through them many
    // times.
    std::vector<float> wordWidths;
    wordWidths.reserve(words.size());
    for (auto& word : words)
        wordWidths.push_back(word.newline ? 0 : metrics.Width(word.text, fontSize, word.bold));
    // How many lines the words take when broken at a width.
    auto lineCount = [&](float width) {
        std::size_t count = 1;
        float used = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            // The same breaking rule as the line building below, so both agree on the count. A
            // word wider than the limit stays on its own line, as a break needs something before
            // it (used > 0).
            if (words[i].newline || (used > 0 && used + wordWidths[i] > width + 0.01f)) {
                ++count;
                used = 0;
            }
            if (!words[i].newline) used += wordWidths[i];
        }
        return count;
    };
    int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(alignment) / 3;     // 0 top, 1 middle, 2 bottom
    // Centred text that wraps is broken at the narrowest width that keeps its number of lines, so its
    // lines come out even and no word is left alone under a full line.
    float breakWidth = box.width;
    if (wrap && column == 1) {
        const std::size_t count = lineCount(box.width);
        // True only if wrapping adds a line beyond the explicit newlines; otherwise the full width
        // is kept.
        if (count > static_cast<std::size_t>(
                        std::count_if(words.begin(), words.end(), [](const Word& w) { return w.newline; })) +
                        1) {
            float narrow = 0;
            // breakWidth always holds a width that needs no more than count lines. Four words of
            // 100 in a box of 300 break as 300 and 100; trying 150 gives four lines, 225 gives
            // two, and the search closes in on 200, for two lines of 200.
            for (int step = 0; step < 16 && breakWidth - narrow > 0.5f; ++step) {
                float mid = (narrow + breakWidth) / 2;
                if (lineCount(mid) <= count)
                    breakWidth = mid;
                else
                    narrow = mid;
            }
        }
    }

    // Starts with one empty line, so empty text still has the height of a line. widths runs
    // parallel to lines.
    std::vector<std::vector<TextPiece>> lines(1);
    std::vector<float> widths(1, 0.0f);
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto& word = words[i];
        if (word.newline) {
            lines.emplace_back();
            widths.push_back(0);
            continue;
        }
        float w = wordWidths[i];
        if (wrap && widths.back() > 0 && widths.back() + w > breakWidth + 0.01f) {
            // A trailing space does not count against the width.
            lines.emplace_back();
            widths.push_back(0);
        }
        auto& line = lines.back();
        // Neighbouring words with the same link and weight join into one piece. A new piece's x is
        // measured from the line's start until alignment shifts it below.
        if (!line.empty() && line.back().link == word.link && line.back().bold == word.bold) {
            line.back().text += word.text;
            line.back().width += w;
        } else {
            line.push_back({word.text, widths.back(), 0, w, lineHeight, word.link, word.bold});
        }
        widths.back() += w;
    }

    TextLayout layout;
    layout.height = lineHeight * static_cast<float>(lines.size());
    layout.fontSize = fontSize;
    // y points up, so top is the upper edge of the first line. With a box from 0 to 100 and 60 of
    // text, the middle row starts at 80 and ends at 20; text taller than the box sticks out
    // equally at both ends.
    float top = box.y + box.height;
    if (row == 1) top = box.y + (box.height + layout.height) / 2;
    if (row == 2) top = box.y + layout.height;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float lineWidth = widths[i];
        // Trailing spaces do not shift centred or right-aligned text.
        if (!lines[i].empty()) {
            auto& last = lines[i].back().text;
            auto trimmed = last.find_last_not_of(' ');
            std::size_t spaces = trimmed == std::string::npos ? last.size() : last.size() - trimmed - 1;
            // Only the line's width for alignment shrinks; the piece keeps its spaces and its full
            // width.
            lineWidth -= metrics.Width(std::string(spaces, ' '), fontSize, lines[i].back().bold);
        }
        float left = box.x;
        if (column == 1) left = box.x + (box.width - lineWidth) / 2;
        if (column == 2) left = box.x + box.width - lineWidth;
        // A piece's y is its top edge, and each further line lies one line height lower.
        float y = top - lineHeight * static_cast<float>(i);
        for (auto& piece : lines[i]) {
            piece.x += left;
            piece.y = y;
            layout.pieces.push_back(std::move(piece));
        }
    }
    return layout;
}

}  // namespace

float EstimatedTextMetrics::Width(std::string_view utf8, float fontSize, bool bold) const {
    // Four characters at size 20 come to 40 units, or 44 in bold.
    return static_cast<float>(Utf8Length(utf8)) * fontSize * (bold ? 0.55f : 0.5f);
}

std::string TextLabel::PlainText() const {
    std::string out;
    for (auto& span : ParseMarkup(text_, richText_, bold_, nullptr)) out += span.text;
    return out;
}

std::vector<std::string> TextLabel::LinkIds() const {
    std::vector<std::string> links;
    // Ids are listed in the order their tags open, repeats included, so a position here is the
    // index that FindIntersectingLink returns.
    ParseMarkup(text_, richText_, bold_, &links);
    return links;
}

TextLayout TextLabel::Layout(const TextMetrics& metrics) const {
    std::vector<std::string> links;
    // The list is passed only so that each link gets its own index in the pieces.
    auto spans = ParseMarkup(text_, richText_, bold_, &links);
    Rect box = Object().Rect() ? Object().Rect()->LayoutRect() : Rect{};
    TextLayout full = LayOut(spans, box, fontSize_, wrap_, alignment_, metrics);
    // Shrinking is off when the minimum is zero or less, or not below the normal size.
    if (minFontSize_ <= 0 || minFontSize_ >= fontSize_ || Fits(full, box, metrics)) return full;
    // The largest whole size from the minimum up that fits, by halving: a smaller size never needs
    // more lines nor makes a word wider.
    int low = static_cast<int>(std::ceil(minFontSize_));
    // The largest whole size below the normal one, which has already failed: 31 for a size of 32,
    // 32 for 32.5.
    int high = static_cast<int>(std::ceil(fontSize_)) - 1;
    TextLayout best = LayOut(spans, box, static_cast<float>(low), wrap_, alignment_, metrics);
    // When even the minimum overflows, it is used anyway.
    if (!Fits(best, box, metrics)) return best;
    while (low < high) {
        // Rounds up so that low = mid always makes progress; with 20 and 21 left, rounding down
        // would try 20 forever. From 18 to 31 with 24 the largest that fits, it tries 25, 21, 23
        // and 24. best stays the layout at low.
        int mid = low + (high - low + 1) / 2;
        TextLayout tried = LayOut(spans, box, static_cast<float>(mid), wrap_, alignment_, metrics);
        if (Fits(tried, box, metrics)) {
            low = mid;
            best = std::move(tried);
        } else {
            high = mid - 1;
        }
    }
    return best;
}

int TextLabel::FindIntersectingLink(Vec2 point, const TextMetrics& metrics) const {
    for (auto& piece : Layout(metrics).pieces) {
        if (piece.link < 0) continue;
        // The piece reaches down from y by its height, edges included. A link wrapped over several
        // lines has a piece on each, all with the same index.
        if (point.x >= piece.x && point.x <= piece.x + piece.width && point.y <= piece.y &&
            point.y >= piece.y - piece.height)
            return piece.link;
    }
    return -1;
}

namespace {

template <class V>
void TextLabelChange(V& field, V value) {
    // Setting an equal value returns early, so repeating a setting every frame doesn't cause a
    // redraw.
    if (field == value) return;
    field = std::move(value);
    MarkVisualsChanged();
}

}  // namespace

void TextLabel::SetText(std::string value) {
    TextLabelChange(text_, std::move(value));
}
void TextLabel::SetFontSize(float size) {
    TextLabelChange(fontSize_, size);
}
void TextLabel::SetAlignment(TextAlignment alignment) {
    TextLabelChange(alignment_, alignment);
}
void TextLabel::SetWrap(bool wrap) {
    TextLabelChange(wrap_, wrap);
}
void TextLabel::SetRichText(bool rich) {
    TextLabelChange(richText_, rich);
}
void TextLabel::SetBold(bool bold) {
    TextLabelChange(bold_, bold);
}
void TextLabel::SetLinkColor(Color color) {
    TextLabelChange(linkColor_, color);
}
void TextLabel::SetMinFontSize(float size) {
    TextLabelChange(minFontSize_, size);
}

void TextLabel::Describe(layout::ComponentFields& f) {
    // Adds the inherited fields first. The label's own are given as getter and setter pairs, so a
    // write through them also notes the visual change.
    Graphic::Describe(f);
    f.Property("text", &TextLabel::Text, &TextLabel::SetText)
        .Property("fontSize", &TextLabel::FontSize, &TextLabel::SetFontSize)
        .Property("alignment", &TextLabel::Alignment, &TextLabel::SetAlignment)
        .Property("wrap", &TextLabel::Wrap, &TextLabel::SetWrap)
        .Property("richText", &TextLabel::RichText, &TextLabel::SetRichText)
        .Property("bold", &TextLabel::Bold, &TextLabel::SetBold)
        .Property("linkColor", &TextLabel::LinkColor, &TextLabel::SetLinkColor)
        .Property("minFontSize", &TextLabel::MinFontSize, &TextLabel::SetMinFontSize);
}

}  // namespace engine
