/*
 * Checks that a language's enum value, name and code agree with each other in both directions. The
 * first test walks the whole list, so a language added later is covered without touching the test.
 * The second feeds the lookups texts that must give nothing, and the third pins a few entries to
 * literal strings.
 */
#include "platform/localization/system_language.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform::localization {
namespace {

TEST(SystemLanguage, EveryNameAndCodeLeadsBackToItsLanguage) {
    const auto all = AllLanguages();
    ASSERT_GE(all.size(), 40u);
    // Unknown has to stay last: it is skipped before the alphabetical check below, so the sorted
    // run of names can only end in front of it.
    EXPECT_EQ(all.back(), SystemLanguage::Unknown);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const SystemLanguage language = all[i];
        SCOPED_TRACE(std::string(LanguageName(language)));
        EXPECT_EQ(static_cast<std::size_t>(language), i);
        EXPECT_EQ(LanguageFromName(LanguageName(language)), language);
        if (language == SystemLanguage::Unknown) continue;
        const std::string code = LanguageCode(language);
        EXPECT_EQ(code.size(), 2u);
        // insert reports false in second when the code is already in the set, which is how two
        // languages sharing a code show up.
        EXPECT_TRUE(codes.insert(code).second) << "code used twice: " << code;
        EXPECT_EQ(LanguageFromCode(code), language);
        // The numbers are positions in the alphabetical list, so a language added out of place would
        // renumber every language after it.
        if (i > 0) {
            EXPECT_LT(LanguageName(all[i - 1]), LanguageName(language));
        }
    }
}

TEST(SystemLanguage, TextsThatNameNoLanguageGiveNothing) {
    // Matching is exact: other casing, a trailing space, a code and a bare number must each fail
    // instead of being read leniently.
    for (const char* text : {"", "portuguese", "PORTUGUESE", "Portuguese ", "Klingon", "pt", "30"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LanguageFromName(text), std::nullopt);
        EXPECT_EQ(LanguageFromName(text).value_or(SystemLanguage::Unknown), SystemLanguage::Unknown);
    }
    EXPECT_EQ(LanguageFromCode(""), std::nullopt);
    EXPECT_EQ(LanguageFromCode("PT"), std::nullopt);
    EXPECT_EQ(LanguageFromCode("tlh"), std::nullopt);
}

TEST(SystemLanguage, OfferedLanguagesHaveTheirIsoCodes) {
    struct Case {
        SystemLanguage language;
        const char* name;
        const char* code;
    } cases[] = {
        {SystemLanguage::Russian, "Russian", "ru"},       {SystemLanguage::English, "English", "en"},
        {SystemLanguage::Indonesian, "Indonesian", "id"}, {SystemLanguage::Portuguese, "Portuguese", "pt"},
        {SystemLanguage::Spanish, "Spanish", "es"},       {SystemLanguage::German, "German", "de"},
        {SystemLanguage::Unknown, "Unknown", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LanguageName(c.language), c.name);
        EXPECT_EQ(LanguageCode(c.language), c.code);
    }
}

}  // namespace
}  // namespace platform::localization
