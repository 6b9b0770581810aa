/*
 * Checks that a window size is read from text strictly: two whole numbers around an x of either
 * case, with nothing before, between or after.
 */
#include "platform/desktop/desktop_settings.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(DesktopSettings, WindowSizeIsWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        // No value means the text is refused. The bounds are inclusive: 64 and 16384 pass, 63 does
        // not.
        std::optional<WindowSize> expected;
    } cases[] = {
        {"540x960", WindowSize{540, 960}},
        {"720X1280", WindowSize{720, 1280}},
        {"64x16384", WindowSize{64, 16384}},
        {"540", std::nullopt},
        {"540x", std::nullopt},
        {"x960", std::nullopt},
        {"540x960x2", std::nullopt},
        {" 540x960", std::nullopt},
        {"-540x960", std::nullopt},
        {"63x960", std::nullopt},
        {"540x99999", std::nullopt},
        {"5.5x960", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWindowSize(c.text), c.expected);
    }
}

}  // namespace
}  // namespace desktop
