// LocalizationSystem: the string tables, the locales the app offers, the one selected, and the lookup of a
// key's text with fallback: the selected locale's text, else English ("en"), else the key itself (warned).
// Main thread only, so it takes no lock. It never reads the process environment or the preference store
// on its own; the host passes in what it needs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/localization/locale.h"
#include "platform/localization/string_table.h"

namespace platform::localization {

class LocalizationSystem {
public:
    // Reads one environment variable; nothing when it is not set.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    // The locale whose texts stand in for a missing one, and the start-up choice of last resort.
    static constexpr std::string_view kFallbackCode = "en";

    // The available locales keep this order for the system's whole life.
    explicit LocalizationSystem(std::vector<Locale> availableLocales);
    LocalizationSystem(const LocalizationSystem&) = delete;
    LocalizationSystem& operator=(const LocalizationSystem&) = delete;

    // A table with the same name as an earlier one replaces it.
    void AddTable(StringTable table);
    const StringTable* FindTable(std::string_view name) const;

    const std::vector<Locale>& AvailableLocales() const { return availableLocales; }
    std::vector<std::string> AvailableCodes() const;
    // The available locale with exactly this code; the pointer stays valid as long as the system.
    const Locale* FindAvailableLocale(std::string_view code) const;

    const std::optional<Locale>& SelectedLocale() const { return selectedLocale; }
    // Any locale may be selected, available or not, or none. The change event is raised, inside this
    // call, only when the new value differs from the old one.
    void SetSelectedLocale(std::optional<Locale> locale);

    // Handlers run in subscription order. A handler may subscribe or unsubscribe any handler, itself
    // included, while the event is being raised: one unsubscribed then is not called afterwards, one
    // subscribed then is first called on the next change. An exception from a handler leaves the call
    // to SetSelectedLocale, and the handlers after it are not called for that change.
    int SubscribeSelectedLocaleChanged(std::function<void()> handler);
    // Unknown or already removed subscriptions are ignored.
    void Unsubscribe(int subscription);

    // The text of `key` in `table`; when neither the selected locale nor English has one, the key
    // itself, with one warning in the log for the lookup. No selected locale reads as English.
    std::string GetLocalizedString(std::string_view table, std::string_view key) const;

    // The locale to select at start when nothing is stored: the language of the user's effective
    // message locale (LC_ALL, else LC_MESSAGES, else LANG; the first that is set and not empty wins, as
    // POSIX orders them), when one of `availableCodes` is that language's code; otherwise "en".
    static std::string StartupLocaleCode(const std::vector<std::string>& availableCodes,
                                         const Environment& environment);
    // The environment of this process.
    static Environment ProcessEnvironment();

private:
    struct Subscription {
        int id;
        std::function<void()> handler;
        bool active = true;
    };

    std::vector<Locale> availableLocales;
    std::optional<Locale> selectedLocale;
    std::map<std::string, StringTable, std::less<>> tables;
    // Shared so that a raise in progress keeps every handler it started with alive, even when that
    // handler removes itself while it runs.
    std::vector<std::shared_ptr<Subscription>> subscriptions;  // in id order
    std::size_t removedSubscriptions = 0;                      // switched off, still in the list
    int nextSubscriptionId = 1;
};

}  // namespace platform::localization
