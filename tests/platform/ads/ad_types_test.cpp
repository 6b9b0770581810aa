/*
 * Pins down the text forms and the grouping of the ad types: format words must parse and print
 * back unchanged, three formats count as full screen, and errors and ad details print in a fixed
 * form.
 */
#include "platform/ads/ad_types.h"

#include <gtest/gtest.h>

namespace platform::ads {
namespace {

TEST(AdFormat, ScenarioWordsParseToTheirFormats) {
    struct Case {
        const char* word;
        AdFormat format;
    } cases[] = {{"interstitial", AdFormat::Interstitial},
                 {"rewarded", AdFormat::Rewarded},
                 {"appopen", AdFormat::AppOpen},
                 {"banner", AdFormat::Banner},
                 {"native", AdFormat::Native}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ParseAdFormat(c.word), c.format);
        EXPECT_EQ(ToString(c.format), c.word);
    }
    // Parsing is exact: an empty word, a capital letter, a hyphen or a plural gives no format
    // rather than a near match.
    for (const char* word : {"", "Interstitial", "app-open", "banners"}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(ParseAdFormat(word));
    }
}

TEST(AdFormat, OnlyInterstitialRewardedAndAppOpenAreFullScreen) {
    EXPECT_TRUE(IsFullScreen(AdFormat::Interstitial));
    EXPECT_TRUE(IsFullScreen(AdFormat::Rewarded));
    EXPECT_TRUE(IsFullScreen(AdFormat::AppOpen));
    EXPECT_FALSE(IsFullScreen(AdFormat::Banner));
    EXPECT_FALSE(IsFullScreen(AdFormat::Native));
}

TEST(AdTypes, TextFormsNameTheCodeAndTheFormatButNeverTheUnitId) {
    EXPECT_EQ(MakeError(AdErrorCode::AdNotReady).ToString(), "AdNotReady: No ad is loaded for this unit");
    // Comparing the whole text proves that the unit id passed in does not appear in it.
    EXPECT_EQ((AdInfo{"ca-unit-4f2a", "Sandbox", AdFormat::Rewarded}).ToString(), "rewarded ad from Sandbox");
}

}  // namespace
}  // namespace platform::ads
