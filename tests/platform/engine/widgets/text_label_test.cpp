// Best fit (a label with a minimum font size lays a text that leaves its box out at the largest whole
// size that fits) and the even breaking of centred text, measured with the even estimate (half a
// size per letter, lines 1.25 sizes).
#include "platform/engine/widgets/text_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/rect_transform.h"

namespace {

// A label of font size 40 in a box of `size` at the canvas's corner.
struct LabelInBox {
    explicit LabelInBox(engine::Vec2 size) {
        auto& root = scene.CreateRoot("Canvas");
        root.AddComponent<engine::Canvas>();
        root.AddComponent<engine::RectTransform>();
        auto& box = root.AddChild("Label");
        auto& rect = box.AddComponent<engine::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        label = &box.AddComponent<engine::TextLabel>();
        label->SetFontSize(40);
    }
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::TextLabel* label = nullptr;
};

TEST(TextLabel, BestFitLaysOutAtTheLargestSizeThatFitsItsBox) {
    struct Case {
        const char* name;
        const char* text;
        bool wrap;
        float minFontSize;
        float expected;
    };
    // A 200 x 50 box, font size 40: ten letters fill one line exactly.
    const Case cases[] = {
        {"fits at its own size", "abcdefghij", true, 20, 40},
        {"a word wider than the box", "abcdefghijkl", true, 20, 33},
        {"a line too long without wrapping", "abcd efgh ijkl", false, 20, 28},
        {"two lines too tall: one line at a smaller size", "abcd efgh ijkl", true, 20, 28},
        {"fits nowhere: the minimum", "abcdefghijklmnopqrstuvwxyz", true, 20, 20},
        {"no minimum: never shrinks", "abcdefghijklmnopqrstuvwxyz", true, 0, 40},
    };
    LabelInBox fixture({200, 50});
    engine::TextLabel& label = *fixture.label;
    label.SetAlignment(engine::TextAlignment::TopLeft);
    const engine::EstimatedTextMetrics metrics;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        label.SetText(c.text);
        label.SetWrap(c.wrap);
        label.SetMinFontSize(c.minFontSize);
        const engine::TextLayout layout = label.Layout(metrics);
        EXPECT_EQ(layout.fontSize, c.expected);
        ASSERT_FALSE(layout.pieces.empty());
        // Pieces are measured at the size laid out, and the label keeps its own size.
        EXPECT_EQ(layout.pieces.front().height, metrics.LineHeight(c.expected));
        EXPECT_EQ(label.FontSize(), 40);
    }
}

// Centred text breaks at the narrowest width that keeps its number of lines; text aligned to a side
// fills each line in turn.
TEST(TextLabel, CentredTextWrapsEvenlyAndSideAlignedTextGreedily) {
    struct Case {
        const char* name;
        engine::TextAlignment alignment;
        const char* text;
        std::vector<std::string> lines;
        float firstX;
    };
    // A 200-wide box, font size 40: ten letters (spaces count) fill a line.
    const Case cases[] = {
        {"centred", engine::TextAlignment::Center, "aaaa bbbb cc", {"aaaa ", "bbbb cc"}, 60},
        {"centred, kept apart by a line break",
         engine::TextAlignment::Center,
         "aaaa bbbb\ncc",
         {"aaaa bbbb", "cc"},
         10},
        {"left", engine::TextAlignment::TopLeft, "aaaa bbbb cc", {"aaaa bbbb ", "cc"}, 0},
        {"right", engine::TextAlignment::Right, "aaaa bbbb cc", {"aaaa bbbb ", "cc"}, 20},
    };
    LabelInBox fixture({200, 200});
    engine::TextLabel& label = *fixture.label;
    const engine::EstimatedTextMetrics metrics;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        label.SetAlignment(c.alignment);
        label.SetText(c.text);
        const engine::TextLayout layout = label.Layout(metrics);
        std::vector<std::string> lines;
        float y = 1e9f;
        for (const auto& piece : layout.pieces) {
            if (piece.y != y) lines.emplace_back();
            y = piece.y;
            lines.back() += piece.text;
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(layout.height, metrics.LineHeight(40) * static_cast<float>(c.lines.size()));
        ASSERT_FALSE(layout.pieces.empty());
        EXPECT_EQ(layout.pieces.front().x, c.firstX);
    }
}

}  // namespace
