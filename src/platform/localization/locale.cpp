/*
 * Builds Locale values, with FromLanguage going through FromCode so that both routes give equal
 * results.
 */
#include "platform/localization/locale.h"

#include <utility>

namespace platform::localization {

Locale Locale::FromCode(std::string code) {
    const auto language = LanguageFromCode(code);
    std::string displayName = language ? std::string(LanguageName(*language)) : code;
    // displayName must be built before this line, which moves code away.
    return Locale{std::move(code), std::move(displayName)};
}

Locale Locale::FromLanguage(SystemLanguage language) {
    return FromCode(LanguageCode(language));
}

}  // namespace platform::localization
