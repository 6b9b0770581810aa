// Locale: one language the interface can be shown in, named by the code that the string tables use.
// A locale is a plain value: two locales with the same code and display name are the same locale.
// It never checks that any string table has entries for its code.
#pragma once

#include <string>

#include "platform/localization/system_language.h"

namespace platform::localization {

struct Locale {
    std::string code;
    std::string displayName;

    // The locale for a string-table code ("pt"); its display name is the English name of the language
    // with that code, or the code itself when no language of ours has it ("pt-BR", "tlh").
    static Locale FromCode(std::string code);
    // The locale for a language, the same as FromCode(LanguageCode(language)); Unknown gives code "".
    static Locale FromLanguage(SystemLanguage language);

    friend bool operator==(const Locale&, const Locale&) = default;
};

}  // namespace platform::localization
