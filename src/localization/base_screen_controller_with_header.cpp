/*
 * Runs the language picker of a screen header. While the controller is enabled, the header's
 * language button opens the selector panel and each language button picks its language. A pick
 * switches the selected locale at once, then a job finishes the change at the end of the frame: it
 * tells the listeners, stores the locale code and closes the panel. One table ties buttons to
 * languages, and wiring, unwiring and initial focus all walk it.
 */
#include "localization/base_screen_controller_with_header.h"

#include "core/sounds_manager.h"
#include "localization/base_screen_view_with_header.h"
#include "platform/engine/game_object.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/first_focus.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/layout/fields.h"
#include "platform/localization/locale.h"
#include "platform/localization/localization_system.h"
#include "platform/prefs/pref_store.h"

namespace {

using platform::localization::SystemLanguage;

// Holds a pointer to member rather than a button, so the table can be constant and each controller
// applies it to its own view.
struct LanguageButton {
    engine::Button* BaseScreenViewWithHeader::*button;
    SystemLanguage language;
};

// In the order of the view's fields.
constexpr LanguageButton kLanguageButtons[] = {
    {&BaseScreenViewWithHeader::ruLangBtn, SystemLanguage::Russian},
    {&BaseScreenViewWithHeader::enLangBtn, SystemLanguage::English},
    {&BaseScreenViewWithHeader::idLangBtn, SystemLanguage::Indonesian},
    {&BaseScreenViewWithHeader::ptLangBtn, SystemLanguage::Portuguese},
    {&BaseScreenViewWithHeader::esLangBtn, SystemLanguage::Spanish},
    {&BaseScreenViewWithHeader::deLangBtn, SystemLanguage::German},
};

}  // namespace

void BaseScreenControllerWithHeader::Describe(layout::ComponentFields& f) {
    BaseScreenController::Describe(f);
    f.Method("ShowLanguageSelector", &BaseScreenControllerWithHeader::ShowLanguageSelector);
    f.Method("HideLanguageSelector", &BaseScreenControllerWithHeader::HideLanguageSelector);
}

// The cast gives null when the view is of another type, which is why the other methods test
// currentView before using it.
void BaseScreenControllerWithHeader::OnCreate() {
    BaseScreenController::OnCreate();
    currentView = dynamic_cast<BaseScreenViewWithHeader*>(view);
}

void BaseScreenControllerWithHeader::Enabled() {
    SubscribeListeners();
    if (currentView == nullptr) return;
    if (auto* languageBtn = currentView->LanguageBtn())
        languageBtn->onClick.AddListener(this, &BaseScreenControllerWithHeader::ShowLanguageSelector);
    // A button the view leaves null is skipped. The language is copied into the lambda because the
    // click comes long after the loop has ended.
    for (const auto& entry : kLanguageButtons) {
        if (auto* button = currentView->*entry.button)
            button->onClick.AddListener([this, language = entry.language] { LangButtonClick(language); });
    }
}

// Clearing the language buttons outright is what keeps a re-enabled header from doubling them.
void BaseScreenControllerWithHeader::Disabled() {
    UnSubscribeListeners();
    if (currentView == nullptr) return;
    if (auto* languageBtn = currentView->LanguageBtn())
        languageBtn->onClick.RemoveListener(this, &BaseScreenControllerWithHeader::ShowLanguageSelector);
    // These listeners are lambdas, with no object and method pair to remove them by, so the whole
    // list goes, including listeners added elsewhere.
    for (const auto& entry : kLanguageButtons) {
        if (auto* button = currentView->*entry.button) button->onClick.RemoveAllListeners();
    }
}

void BaseScreenControllerWithHeader::LangButtonClick(SystemLanguage language) {
    soundsManager->PlayClick();
    Platform().localization->SetSelectedLocale(
        platform::localization::Locale::FromCode(platform::localization::LanguageCode(language)));
    RunJob(LanguageChangedJob(), "BaseScreenControllerWithHeader.LanguageChangedJob");
}

// Listeners run before the code is saved and the panel hides. With no locale selected, an empty
// string is stored.
engine::Routine BaseScreenControllerWithHeader::LanguageChangedJob() {
    co_await engine::EndOfFrame{};
    OnLanguageChanged.Invoke();
    const auto& selected = Platform().localization->SelectedLocale();
    Platform().prefs->SetString("locale", selected ? selected->code : std::string());
    HideLanguageSelector();
}

void BaseScreenControllerWithHeader::ShowLanguageSelector() {
    soundsManager->PlayClick();
    if (currentView == nullptr || currentView->LanguageSelector() == nullptr) return;
    // The keyboard's focus opens on the language in use, the choice a user who came to change it
    // starts from.
    if (auto* first = currentView->LanguageSelector()->GetComponent<engine::FirstFocus>()) {
        const auto& selected = Platform().localization->SelectedLocale();
        // Cleared first so that a language without a button does not keep the previous opening's
        // choice. With German selected, only deLangBtn matches.
        first->widget = nullptr;
        for (const auto& entry : kLanguageButtons) {
            engine::Button* button = currentView->*entry.button;
            if (button && selected && selected->code == platform::localization::LanguageCode(entry.language))
                first->widget = &button->Object();
        }
    }
    currentView->LanguageSelector()->SetActive(true);
}

// Plays no click of its own, so picking a language sounds once, from LangButtonClick.
void BaseScreenControllerWithHeader::HideLanguageSelector() {
    if (currentView != nullptr && currentView->LanguageSelector() != nullptr)
        currentView->LanguageSelector()->SetActive(false);
}
