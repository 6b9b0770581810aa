/*
 * Holds the string tables and the selected locale, looks up texts, and tells subscribers when the
 * selection changes. SetSelectedLocale stores the new value before it calls the handlers, so a
 * handler that calls GetLocalizedString already gets the new language. StartupLocaleCode and
 * ProcessEnvironment touch no instance state: the host combines them to choose a code and selects
 * the locale itself.
 */
#include "platform/localization/localization_system.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/engine/log.h"

namespace platform::localization {
namespace {

// "pt_BR.UTF-8@euro" -> "pt"; the C and POSIX locales name no language.
std::string LanguageOfLocaleName(std::string_view localeName) {
    if (localeName == "C" || localeName == "POSIX" || localeName.starts_with("C.")) return {};
    const std::size_t end = localeName.find_first_of("_.@");
    // Without a separator end is npos and substr keeps the whole name, so "pt" stays "pt".
    std::string language(localeName.substr(0, end));
    for (char& c : language) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return language;
}

}  // namespace

LocalizationSystem::LocalizationSystem(std::vector<Locale> locales) : availableLocales(std::move(locales)) {}

void LocalizationSystem::AddTable(StringTable table) {
    // The name is copied out before the table is moved into the map. Replacing assigns into the
    // existing entry, so a pointer from an earlier FindTable stays valid but then shows the new
    // table.
    const std::string name = table.Name();
    tables.insert_or_assign(name, std::move(table));
}

const StringTable* LocalizationSystem::FindTable(std::string_view name) const {
    const auto found = tables.find(name);
    return found == tables.end() ? nullptr : &found->second;
}

std::vector<std::string> LocalizationSystem::AvailableCodes() const {
    std::vector<std::string> codes;
    codes.reserve(availableLocales.size());
    for (const auto& locale : availableLocales) codes.push_back(locale.code);
    return codes;
}

const Locale* LocalizationSystem::FindAvailableLocale(std::string_view code) const {
    const auto found = std::find_if(availableLocales.begin(), availableLocales.end(),
                                    [&](const Locale& locale) { return locale.code == code; });
    return found == availableLocales.end() ? nullptr : &*found;
}

void LocalizationSystem::SetSelectedLocale(std::optional<Locale> locale) {
    // Equality covers the display name too, so the same code under another display name still
    // counts as a change.
    if (locale == selectedLocale) return;
    selectedLocale = std::move(locale);
    // Handlers may grow or compact subscriptions, which would break iteration over the list
    // itself, so the loop walks a copy. If a handler selects another locale, that change is raised
    // in full first, then this loop goes on, and its remaining handlers run again with the newest
    // value.
    const auto raising = subscriptions;
    for (const auto& subscription : raising) {
        if (subscription->active) subscription->handler();
    }
}

int LocalizationSystem::SubscribeSelectedLocaleChanged(std::function<void()> handler) {
    const int id = nextSubscriptionId++;
    subscriptions.push_back(std::make_shared<Subscription>(Subscription{id, std::move(handler)}));
    return id;
}

void LocalizationSystem::Unsubscribe(int subscription) {
    // Ids grow with each subscription and the list keeps that order, so the search halves it; a removed
    // one stays in place, switched off, until half the list is such, so that a page of labels leaving
    // costs each of them a search and not a move of the whole list.
    const auto found = std::lower_bound(subscriptions.begin(), subscriptions.end(), subscription,
                                        [](const auto& entry, int id) { return entry->id < id; });
    // The search gives the first id not below the one asked for, so an unknown id can land on a
    // neighbour and must be compared. Testing active keeps a repeated removal from being counted
    // twice.
    if (found == subscriptions.end() || (*found)->id != subscription || !(*found)->active) return;
    (*found)->active = false;
    // With four entries the second removal gives 4 > 4 and leaves the list alone; the third gives
    // 6 > 4 and sweeps out all three. The sweep keeps id order, which the binary search relies on.
    if (++removedSubscriptions * 2 > subscriptions.size()) {
        std::erase_if(subscriptions, [](const auto& entry) { return !entry->active; });
        removedSubscriptions = 0;
    }
}

std::string LocalizationSystem::GetLocalizedString(std::string_view table, std::string_view key) const {
    const std::string_view code = selectedLocale ? std::string_view(selectedLocale->code) : kFallbackCode;
    const StringTable* strings = FindTable(table);
    if (strings == nullptr) {
        engine::Log::Warning("Missing string table '" + std::string(table) + "' for key '" +
                             std::string(key) + "'");
        return std::string(key);
    }
    if (auto text = strings->Find(key, code)) return *std::move(text);
    // When the selected code is already the fallback, this repeats the lookup that just missed,
    // and control falls through to the warning.
    if (auto text = strings->Find(key, kFallbackCode)) return *std::move(text);
    engine::Log::Warning("Missing translation for key '" + std::string(key) + "' in table '" +
                         std::string(table) + "' (locale '" + std::string(code) + "')");
    return std::string(key);
}

std::string LocalizationSystem::StartupLocaleCode(const std::vector<std::string>& availableCodes,
                                                  const Environment& environment) {
    for (const std::string_view variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = environment(variable);
        // A variable set to an empty string counts as unset, and the next one is tried.
        if (!value || value->empty()) continue;
        const std::string language = LanguageOfLocaleName(*value);
        const bool available = !language.empty() && std::find(availableCodes.begin(), availableCodes.end(),
                                                              language) != availableCodes.end();
        // The first non-empty variable settles the answer even when its language is not available:
        // LC_ALL "C" with LANG "pt_BR.UTF-8" gives "en". The region is dropped before matching, so
        // "pt_BR" finds the code "pt" but not "pt-BR".
        return available ? language : std::string(kFallbackCode);
    }
    return std::string(kFallbackCode);
}

LocalizationSystem::Environment LocalizationSystem::ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the
        // temporary. The value is copied because later changes to the environment may overwrite
        // what the pointer refers to.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

}  // namespace platform::localization
