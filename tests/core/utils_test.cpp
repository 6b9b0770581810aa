// Device measurements from the screen's pixels and dots per inch, and the text-to-language conversion.
#include "core/utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/screen/screen.h"

namespace {

using platform::localization::SystemLanguage;

platform::FixedScreen ScreenOf(int width, int height, float dpi) {
    platform::ScreenSettings settings;
    settings.width = width;
    settings.height = height;
    settings.dpi = dpi;
    return platform::FixedScreen(settings);
}

TEST(Utils, TheDiagonalIsMeasuredInInchesFromPixelsAndDpi) {
    // 300 and 400 pixels at 100 dpi are 3 and 4 inches, which gives a diagonal of 5.
    EXPECT_FLOAT_EQ(Utils::DeviceDiagonalSizeInInches(ScreenOf(300, 400, 100)), 5.0f);
    EXPECT_FLOAT_EQ(Utils::DeviceDiagonalSizeInInches(ScreenOf(1080, 1920, 420)),
                    std::sqrt((1080.0f / 420) * (1080.0f / 420) + (1920.0f / 420) * (1920.0f / 420)));
    // Dividing by 0 dpi gives infinity in floating point, not an error, and the 0 dpi cases of the
    // device type depend on that.
    EXPECT_TRUE(std::isinf(Utils::DeviceDiagonalSizeInInches(ScreenOf(1080, 1920, 0))));
}

// Both conditions must hold. 1600 x 1200 at 200 dpi is 8 x 6 inches, so 10 inches with a ratio of
// 1.33: a tablet. 390 x 520 at 100 dpi is 3.9 x 5.2 inches, exactly 6.5, and the limit itself
// still counts as a phone. At 0 dpi the diagonal is infinite and passes the size test, which
// leaves the ratio to decide.
TEST(Utils, ATabletIsLargerThan6AndAHalfInchesAndLessThanTwiceAsLongAsWide) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
        Utils::DeviceType type;
    } cases[] = {
        {"a 10 inch 4:3 screen", 1600, 1200, 200, Utils::DeviceType::Tablet},
        {"the same screen turned", 1200, 1600, 200, Utils::DeviceType::Tablet},
        {"1080 x 2400 is a phone whatever its size", 1080, 2400, 50, Utils::DeviceType::Phone},
        {"a ratio of exactly 2 is a phone", 1000, 2000, 100, Utils::DeviceType::Phone},
        {"exactly 6.5 inches is a phone", 390, 520, 100, Utils::DeviceType::Phone},
        {"a small 4:3 screen", 600, 800, 200, Utils::DeviceType::Phone},
        {"0 dpi: the ratio alone decides, tablet", 1200, 1600, 0, Utils::DeviceType::Tablet},
        {"0 dpi: the ratio alone decides, phone", 1080, 2400, 0, Utils::DeviceType::Phone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::GetDeviceType(ScreenOf(c.width, c.height, c.dpi)), c.type);
    }
}

// Names match only in their exact case, digits are taken as the number of the language, and
// whatever names no language, such as "999" or empty text, becomes Unknown instead of an error.
TEST(Utils, ALanguageIsNamedByItsExactNameOrItsNumber) {
    struct Case {
        const char* text;
        SystemLanguage language;
    } cases[] = {
        {"Portuguese", SystemLanguage::Portuguese},
        {"German", SystemLanguage::German},
        {"10", SystemLanguage::English},
        {"0", SystemLanguage::Afrikaans},
        {"", SystemLanguage::Unknown},
        {"portuguese", SystemLanguage::Unknown},
        {"Klingon", SystemLanguage::Unknown},
        {"999", SystemLanguage::Unknown},
        {"Unknown", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utils::LanguageStringToSystemLanguage(c.text), c.language);
    }
}

}  // namespace
