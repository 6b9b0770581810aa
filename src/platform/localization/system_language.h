// SystemLanguage: the languages the platform can name, with their English names and ISO 639-1 codes.
// The enumerators are in alphabetical order of their English names, so a language's number is its place
// in that list; Unknown stays last. Names and codes here never depend on the machine's own locale.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::localization {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Bengali,
    Bulgarian,
    Catalan,
    Chinese,
    Croatian,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Indonesian,
    Italian,
    Japanese,
    Kazakh,
    Korean,
    Latvian,
    Lithuanian,
    Malay,
    Norwegian,
    Persian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    Serbian,
    Slovak,
    Slovenian,
    Spanish,
    Swahili,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Urdu,
    Uzbek,
    Vietnamese,
    Unknown,
};

// Every value, Unknown included, in enumeration order.
std::span<const SystemLanguage> AllLanguages();

// The enumerator's name as written above ("Portuguese").
std::string_view LanguageName(SystemLanguage language);

// The language whose enumerator name is exactly `name` (letter case counts); nothing for any other text.
std::optional<SystemLanguage> LanguageFromName(std::string_view name);

// The two-letter ISO 639-1 code ("pt"); empty for Unknown.
std::string LanguageCode(SystemLanguage language);

// The language with this ISO 639-1 code (exact, lower case); nothing when no language of ours has it.
std::optional<SystemLanguage> LanguageFromCode(std::string_view code);

}  // namespace platform::localization
