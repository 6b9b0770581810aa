/*
 * Builds Locale values from code strings and from SystemLanguage values, and compares the code and
 * display name that come out.
 */
#include "platform/localization/locale.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::localization {
namespace {

// A code without a known name becomes its own display name, so "pt-BR" gives "pt-BR" twice. "EN"
// does the same, which shows that the match is case-sensitive.
TEST(Locale, FromCodeNamesTheLanguageOrFallsBackToTheCode) {
    struct Case {
        const char* code;
        const char* displayName;
    } cases[] = {
        {"pt", "Portuguese"}, {"ru", "Russian"}, {"id", "Indonesian"},
        {"pt-BR", "pt-BR"},   {"EN", "EN"},      {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Locale locale = Locale::FromCode(c.code);
        EXPECT_EQ(locale.code, c.code);
        EXPECT_EQ(locale.displayName, c.displayName);
    }
}

TEST(Locale, FromLanguageUsesTheLanguageCode) {
    EXPECT_EQ(Locale::FromLanguage(SystemLanguage::German), (Locale{"de", "German"}));
    EXPECT_EQ(Locale::FromLanguage(SystemLanguage::Unknown), (Locale{"", ""}));
    for (const SystemLanguage language : AllLanguages()) {
        // Unknown is skipped because the line above the loop already pins its result.
        if (language == SystemLanguage::Unknown) continue;
        SCOPED_TRACE(std::string(LanguageName(language)));
        const Locale locale = Locale::FromLanguage(language);
        EXPECT_EQ(locale.code, LanguageCode(language));
        EXPECT_EQ(locale.displayName, LanguageName(language));
    }
}

}  // namespace
}  // namespace platform::localization
