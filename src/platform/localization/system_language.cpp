/*
 * Converts between language values, names and codes through one compile-time table. Going from a
 * value to its text indexes the table directly, while going from text to a value scans it row by
 * row. The direct lookup works only while the rows match the enumeration, which a static assertion
 * enforces during the build.
 */
#include "platform/localization/system_language.h"

#include <array>
#include <cstddef>

namespace platform::localization {
namespace {

struct LanguageInfo {
    SystemLanguage language;
    // Both views point at string literals, which live as long as the program, so a returned name
    // stays valid for the caller.
    std::string_view name;
    std::string_view code;
};

// The array's size is deduced from its rows. A new language needs an enumerator and a row at the
// same position, for example both between Danish and Dutch.
constexpr std::array kLanguages{
    LanguageInfo{SystemLanguage::Afrikaans, "Afrikaans", "af"},
    LanguageInfo{SystemLanguage::Arabic, "Arabic", "ar"},
    LanguageInfo{SystemLanguage::Bengali, "Bengali", "bn"},
    LanguageInfo{SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    LanguageInfo{SystemLanguage::Catalan, "Catalan", "ca"},
    LanguageInfo{SystemLanguage::Chinese, "Chinese", "zh"},
    LanguageInfo{SystemLanguage::Croatian, "Croatian", "hr"},
    LanguageInfo{SystemLanguage::Czech, "Czech", "cs"},
    LanguageInfo{SystemLanguage::Danish, "Danish", "da"},
    LanguageInfo{SystemLanguage::Dutch, "Dutch", "nl"},
    LanguageInfo{SystemLanguage::English, "English", "en"},
    LanguageInfo{SystemLanguage::Estonian, "Estonian", "et"},
    LanguageInfo{SystemLanguage::Finnish, "Finnish", "fi"},
    LanguageInfo{SystemLanguage::French, "French", "fr"},
    LanguageInfo{SystemLanguage::German, "German", "de"},
    LanguageInfo{SystemLanguage::Greek, "Greek", "el"},
    LanguageInfo{SystemLanguage::Hebrew, "Hebrew", "he"},
    LanguageInfo{SystemLanguage::Hindi, "Hindi", "hi"},
    LanguageInfo{SystemLanguage::Hungarian, "Hungarian", "hu"},
    LanguageInfo{SystemLanguage::Indonesian, "Indonesian", "id"},
    LanguageInfo{SystemLanguage::Italian, "Italian", "it"},
    LanguageInfo{SystemLanguage::Japanese, "Japanese", "ja"},
    LanguageInfo{SystemLanguage::Kazakh, "Kazakh", "kk"},
    LanguageInfo{SystemLanguage::Korean, "Korean", "ko"},
    LanguageInfo{SystemLanguage::Latvian, "Latvian", "lv"},
    LanguageInfo{SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    LanguageInfo{SystemLanguage::Malay, "Malay", "ms"},
    LanguageInfo{SystemLanguage::Norwegian, "Norwegian", "no"},
    LanguageInfo{SystemLanguage::Persian, "Persian", "fa"},
    LanguageInfo{SystemLanguage::Polish, "Polish", "pl"},
    LanguageInfo{SystemLanguage::Portuguese, "Portuguese", "pt"},
    LanguageInfo{SystemLanguage::Romanian, "Romanian", "ro"},
    LanguageInfo{SystemLanguage::Russian, "Russian", "ru"},
    LanguageInfo{SystemLanguage::Serbian, "Serbian", "sr"},
    LanguageInfo{SystemLanguage::Slovak, "Slovak", "sk"},
    LanguageInfo{SystemLanguage::Slovenian, "Slovenian", "sl"},
    LanguageInfo{SystemLanguage::Spanish, "Spanish", "es"},
    LanguageInfo{SystemLanguage::Swahili, "Swahili", "sw"},
    LanguageInfo{SystemLanguage::Swedish, "Swedish", "sv"},
    LanguageInfo{SystemLanguage::Thai, "Thai", "th"},
    LanguageInfo{SystemLanguage::Turkish, "Turkish", "tr"},
    LanguageInfo{SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    LanguageInfo{SystemLanguage::Urdu, "Urdu", "ur"},
    LanguageInfo{SystemLanguage::Uzbek, "Uzbek", "uz"},
    LanguageInfo{SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    LanguageInfo{SystemLanguage::Unknown, "Unknown", ""},
};

// Lookups index the table by the enumerator's value, so the rows must stay in enumeration order.
constexpr bool RowsFollowEnumerationOrder() {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (static_cast<std::size_t>(kLanguages[i].language) != i) return false;
    }
    // The loop alone would accept a table cut short at its end, since the remaining rows still
    // match their indexes. Requiring Unknown in the last row catches that: without it Vietnamese
    // would be last and the build would stop.
    return kLanguages.back().language == SystemLanguage::Unknown;
}
static_assert(RowsFollowEnumerationOrder(), "kLanguages must list every language in enumeration order");

constexpr std::array<SystemLanguage, kLanguages.size()> MakeAllLanguages() {
    std::array<SystemLanguage, kLanguages.size()> all{};
    for (std::size_t i = 0; i < kLanguages.size(); ++i) all[i] = kLanguages[i].language;
    return all;
}
// Built once at compile time with static storage, because AllLanguages hands out a span that
// refers to it and does not own it.
constexpr auto kAllLanguages = MakeAllLanguages();

const LanguageInfo& Info(SystemLanguage language) {
    // A value outside the enumeration gets the last row, Unknown, instead of reading past the
    // array. A negative one is covered too: -1 converts to the largest std::size_t and fails the
    // range test.
    const auto index = static_cast<std::size_t>(language);
    return index < kLanguages.size() ? kLanguages[index] : kLanguages.back();
}

}  // namespace

std::span<const SystemLanguage> AllLanguages() {
    return kAllLanguages;
}

std::string_view LanguageName(SystemLanguage language) {
    return Info(language).name;
}

std::optional<SystemLanguage> LanguageFromName(std::string_view name) {
    // The last row takes part in the scan, so the text "Unknown" returns SystemLanguage::Unknown,
    // which is different from the empty result given for a name that matches no row.
    for (const auto& info : kLanguages) {
        if (info.name == name) return info.language;
    }
    return std::nullopt;
}

std::string LanguageCode(SystemLanguage language) {
    return std::string(Info(language).code);
}

std::optional<SystemLanguage> LanguageFromCode(std::string_view code) {
    // Refused before the scan, so that an empty argument can never match a row whose code is
    // empty.
    if (code.empty()) return std::nullopt;
    for (const auto& info : kLanguages) {
        if (info.code == code) return info.language;
    }
    return std::nullopt;
}

}  // namespace platform::localization
