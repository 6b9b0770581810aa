// BaseScreenControllerWithHeader: a screen controller whose view has the language header. While on,
// its language button opens the selector; each language button selects its locale, stores the code
// under "locale" at the end of the frame and closes the selector, which nothing else in the code hides.
#pragma once

#include "platform/engine/routine.h"
#include "platform/engine/ui_event.h"
#include "platform/localization/system_language.h"
#include "ui/framework/base_screen_controller.h"

class BaseScreenViewWithHeader;

class BaseScreenControllerWithHeader : public BaseScreenController {
public:
    BaseScreenViewWithHeader* currentView = nullptr;  // the view, when it is a header view

    // Raised at the end of every language change, before the choice is stored.
    static inline engine::UiEvent<> OnLanguageChanged;

    void OnCreate() override;
    // The derived screen's own listeners first, then the header's.
    void Enabled() override;
    void Disabled() override;

    // Plays the click once, selects the language's locale and starts LanguageChangedJob.
    void LangButtonClick(platform::localization::SystemLanguage language);
    // At the end of the frame: raises OnLanguageChanged, stores the selected locale's code under
    // "locale", hides the selector.
    engine::Routine LanguageChangedJob();
    void ShowLanguageSelector();
    void HideLanguageSelector();

    static void ResetStatics() { OnLanguageChanged.RemoveAllListeners(); }

    static void Describe(layout::ComponentFields& f);
};
