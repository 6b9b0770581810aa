/*
 * Drives a LocalizationSystem with small in-memory string tables and checks text lookup, table
 * replacement, locale selection, change handlers and the startup choice. A lookup goes from the
 * selected locale to English and then to the key itself, and that last step leaves a warning which
 * the tests read back from the engine log. The log is reached through static calls and outlives
 * each test, so it must be cleared before warnings are compared. The startup choice needs no
 * system object and is tested with a made-up environment.
 */
#include "platform/localization/localization_system.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace platform::localization {
namespace {

// The order matters: FindAvailableLocaleMatchesTheExactCode expects these codes in this sequence
// and "pt" at index 3.
std::vector<Locale> OfferedLocales() {
    std::vector<Locale> locales;
    for (const char* code : {"ru", "en", "id", "pt", "es", "de"}) locales.push_back(Locale::FromCode(code));
    return locales;
}

// Keeps the log's order and ignores other levels, so a test can compare the whole list and notice
// an extra warning as well as a missing one.
std::vector<std::string> WarningsLogged() {
    std::vector<std::string> warnings;
    for (const auto& line : engine::Log::Lines()) {
        if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
    }
    return warnings;
}

// Each test gets a fresh system with six offered locales but one table with just en, ru and de
// columns. That leaves "pt", "es" and "id" as locales that can be selected without having any text
// of their own.
class LocalizationSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "only_en" and "only_ru" each have a text in a single column, which lets a test reach
        // every step of the fallback.
        system.AddTable(
            StringTable::ParseCsv("key,en,ru,de\n"
                                  "title,Title,Заголовок,Titel\n"
                                  "only_en,English only,,\n"
                                  "only_ru,,Только русский,\n",
                                  "Translations", "translations.csv"));
        // Drops lines left by earlier tests or by the setup itself, so that warnings counted later
        // come from the test body.
        engine::Log::Clear();
    }

    LocalizationSystem system{OfferedLocales()};
};

// With "de" selected, "only_en" has an empty de cell and gives "English only", without a warning.
// "only_ru" has neither a de nor an en text, so the key comes back and one warning names 'de'.
// When no locale is selected, the warning names 'en', the column that was read.
TEST_F(LocalizationSystemTest, LookupFallsBackToEnglishThenToTheKeyWithOneWarning) {
    struct Case {
        const char* name;
        std::optional<std::string> selected;
        const char* key;
        const char* expected;
        std::optional<std::string> warning;
    } cases[] = {
        {"selected locale's text", "ru", "title", "Заголовок", std::nullopt},
        {"text only in the selected locale", "ru", "only_ru", "Только русский", std::nullopt},
        {"empty cell falls back to English", "de", "only_en", "English only", std::nullopt},
        {"locale without a column reads English", "pt", "title", "Title", std::nullopt},
        {"no selected locale reads English", std::nullopt, "title", "Title", std::nullopt},
        {"neither selected nor English", "de", "only_ru", "only_ru",
         "Missing translation for key 'only_ru' in table 'Translations' (locale 'de')"},
        {"neither English nor selection", std::nullopt, "only_ru", "only_ru",
         "Missing translation for key 'only_ru' in table 'Translations' (locale 'en')"},
        {"unknown key", "en", "versions_7", "versions_7",
         "Missing translation for key 'versions_7' in table 'Translations' (locale 'en')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one system and one log, so without this a warning from an earlier case
        // would be counted again.
        engine::Log::Clear();
        // Wrapping the Locale in std::optional gives both arms of the conditional a common type; a
        // plain Locale and std::nullopt have none.
        system.SetSelectedLocale(c.selected ? std::optional(Locale::FromCode(*c.selected)) : std::nullopt);
        EXPECT_EQ(system.GetLocalizedString("Translations", c.key), c.expected);
        // The expected list has one entry or none, so the comparison fails on a repeated warning
        // too.
        const auto expectedWarnings = c.warning ? std::vector{*c.warning} : std::vector<std::string>{};
        EXPECT_EQ(WarningsLogged(), expectedWarnings);
    }
}

// "title" does exist in "Translations", so getting the key back shows that a lookup stays within
// the table it was asked for. This warning names no locale, unlike the one for a missing key.
TEST_F(LocalizationSystemTest, LookupInAnUnknownTableGivesTheKeyWithOneWarning) {
    system.SetSelectedLocale(Locale::FromCode("en"));
    EXPECT_EQ(system.GetLocalizedString("Menus", "title"), "title");
    EXPECT_EQ(WarningsLogged(), std::vector<std::string>{"Missing string table 'Menus' for key 'title'"});
}

// No locale is selected here, so the lookups read the English column.
TEST_F(LocalizationSystemTest, TableWithTheSameNameReplacesTheEarlierOne) {
    system.AddTable(StringTable::ParseCsv("key,en\ntitle,New title\n", "Translations", "reloaded.csv"));
    system.AddTable(StringTable::ParseCsv("key,en\ntitle,Other\n", "Other", "other.csv"));
    EXPECT_EQ(system.GetLocalizedString("Translations", "title"), "New title");
    // The new table has no "only_en" row. Getting the key back proves that the old table was
    // replaced as a whole and not merged row by row.
    EXPECT_EQ(system.GetLocalizedString("Translations", "only_en"), "only_en");
    ASSERT_NE(system.FindTable("Other"), nullptr);
    EXPECT_EQ(system.FindTable("Missing"), nullptr);
}

TEST_F(LocalizationSystemTest, FindAvailableLocaleMatchesTheExactCode) {
    EXPECT_EQ(system.AvailableCodes(), (std::vector<std::string>{"ru", "en", "id", "pt", "es", "de"}));
    const Locale* pt = system.FindAvailableLocale("pt");
    ASSERT_NE(pt, nullptr);
    // Compares addresses, not values: the result points into the system's own list, so it must not
    // be used after the system is gone.
    EXPECT_EQ(pt, &system.AvailableLocales()[3]);
    EXPECT_EQ(*pt, (Locale{"pt", "Portuguese"}));
    for (const char* code : {"PT", "pt_BR", "fr", ""}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(system.FindAvailableLocale(code), nullptr);
    }
}

// Six calls produce four events: the second "ru" and the second empty selection change nothing and
// stay silent. "xx" is not among the offered locales, yet it is accepted and raises the event.
TEST_F(LocalizationSystemTest, SelectedLocaleEventIsRaisedOnlyWhenTheSelectionChanges) {
    std::vector<std::optional<std::string>> seen;
    // The handler receives no argument and asks the system instead, so the new selection must be
    // stored before handlers run. Subscribing does not call the handler, as the first entry seen
    // is "ru".
    system.SubscribeSelectedLocaleChanged([&] {
        const auto& selected = system.SelectedLocale();
        seen.push_back(selected ? std::optional(selected->code) : std::nullopt);
    });
    EXPECT_EQ(system.SelectedLocale(), std::nullopt);
    system.SetSelectedLocale(Locale::FromCode("ru"));
    system.SetSelectedLocale(Locale::FromCode("ru"));
    system.SetSelectedLocale(*system.FindAvailableLocale("pt"));
    system.SetSelectedLocale(std::nullopt);
    system.SetSelectedLocale(std::nullopt);
    system.SetSelectedLocale(Locale::FromCode("xx"));
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"ru", "pt", std::nullopt, "xx"}));
    EXPECT_EQ(system.SelectedLocale(), (Locale{"xx", "xx"}));
}

TEST_F(LocalizationSystemTest, HandlersMaySubscribeAndUnsubscribeDuringTheRaise) {
    std::vector<std::string> calls;
    // Both ids are declared ahead of the handlers because the first handler captures them by
    // reference. They get their values when the subscribe calls return, before any event is
    // raised.
    int first = 0;
    int third = 0;
    // The handler reads its own captured state after removing itself, which is where a raise that
    // destroyed handlers on removal would read freed memory.
    first = system.SubscribeSelectedLocaleChanged([&, label = std::string("first")] {
        system.Unsubscribe(first);
        system.Unsubscribe(third);
        system.SubscribeSelectedLocaleChanged([&] { calls.push_back("late"); });
        calls.push_back(label);
    });
    system.SubscribeSelectedLocaleChanged([&] { calls.push_back("second"); });
    third = system.SubscribeSelectedLocaleChanged([&] { calls.push_back("third"); });

    // "first" removes "third" before its turn, so "third" is skipped in this same raise. The
    // handler added meanwhile has to wait for the next one.
    system.SetSelectedLocale(Locale::FromCode("de"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    // "first" ran once and so added "late" once; the new handler comes after "second", in order of
    // subscription.
    system.SetSelectedLocale(Locale::FromCode("es"));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));

    calls.clear();
    // Removing an id that is already gone, or one that was never handed out, must leave the
    // remaining handlers alone.
    system.Unsubscribe(first);
    system.Unsubscribe(12345);
    system.SetSelectedLocale(Locale::FromCode("id"));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

// Removed handlers are dropped from the list in batches: the ones left keep their order and removing
// one twice, before or after a batch went, does nothing.
TEST_F(LocalizationSystemTest, RemovingMostHandlersKeepsTheRestInOrder) {
    std::vector<int> calls;
    std::vector<int> ids;
    // The loop variable is captured by value so that each handler records its own number, which is
    // also the index of its id in ids.
    for (int i = 0; i < 10; ++i)
        ids.push_back(system.SubscribeSelectedLocaleChanged([&, i] { calls.push_back(i); }));
    // Removes six of ten in scattered order, which leaves 2, 5, 6 and 8.
    for (int i : {7, 0, 3, 9, 4, 1}) system.Unsubscribe(ids[static_cast<std::size_t>(i)]);
    system.Unsubscribe(ids[7]);
    system.SetSelectedLocale(Locale::FromCode("de"));
    EXPECT_EQ(calls, (std::vector<int>{2, 5, 6, 8}));

    // Starts from the four survivors: 5 goes, 0 was already gone, and 10 joins at the end, giving
    // 2, 6, 8, 10.
    calls.clear();
    system.Unsubscribe(ids[5]);
    system.Unsubscribe(ids[0]);
    system.SubscribeSelectedLocaleChanged([&] { calls.push_back(10); });
    system.SetSelectedLocale(Locale::FromCode("es"));
    EXPECT_EQ(calls, (std::vector<int>{2, 6, 8, 10}));
}

// The first non-empty variable among LC_ALL, LC_MESSAGES and LANG decides alone. With
// LC_ALL=fr_FR.UTF-8 and LANG=de_DE the language is "fr", which is not offered, so the result is
// "en" and LANG is not tried. Region, encoding and modifier are ignored and case does not matter:
// "RU_RU" gives "ru".
TEST(LocalizationStartup, ChoosesTheUsersLanguageWhenOfferedElseEnglish) {
    using Env = std::map<std::string, std::string>;
    const std::vector<std::string> offered{"ru", "en", "id", "pt", "es", "de"};
    struct Case {
        const char* name;
        Env env;
        const char* expected;
        std::vector<std::string> available;
    } cases[] = {
        {"nothing set", {}, "en", offered},
        {"language and region", {{"LANG", "pt_BR.UTF-8"}}, "pt", offered},
        {"bare language", {{"LANG", "de"}}, "de", offered},
        {"modifier", {{"LANG", "de_DE@euro"}}, "de", offered},
        {"upper-case language", {{"LANG", "RU_RU"}}, "ru", offered},
        {"C locale", {{"LANG", "C"}}, "en", offered},
        {"C.UTF-8 locale", {{"LANG", "C.UTF-8"}}, "en", offered},
        {"POSIX locale", {{"LANG", "POSIX"}}, "en", offered},
        {"language not offered", {{"LANG", "fr_FR"}}, "en", offered},
        {"LC_ALL beats LANG", {{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "ru", offered},
        {"LC_MESSAGES beats LANG", {{"LC_MESSAGES", "es_ES"}, {"LANG", "de_DE"}}, "es", offered},
        {"LC_ALL beats LC_MESSAGES", {{"LC_ALL", "id_ID"}, {"LC_MESSAGES", "es_ES"}}, "id", offered},
        {"empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "de_DE"}}, "de", offered},
        {"LC_ALL=C overrides LANG", {{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "en", offered},
        {"unoffered LC_ALL still overrides LANG",
         {{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "de_DE"}},
         "en",
         offered},
        {"only the offered codes count", {{"LANG", "de_DE"}}, "en", {"ru", "en"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands in for the process environment, so the machine's own settings cannot affect the
        // result. A missing name gives std::nullopt while a variable set to nothing gives an empty
        // string; the "empty LC_ALL" case relies on that difference.
        const LocalizationSystem::Environment environment =
            [&](std::string_view name) -> std::optional<std::string> {
            const auto found = c.env.find(std::string(name));
            if (found == c.env.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(LocalizationSystem::StartupLocaleCode(c.available, environment), c.expected);
    }
}

}  // namespace
}  // namespace platform::localization
