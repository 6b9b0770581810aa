// LocalizedText: keeps the TextLabel on its own object showing one key of a string table, in the
// selected locale: set when the component is created and again after every change of the selection,
// also while its object is switched off. It writes nothing but that label's text, and it drops its
// subscription when destroyed, so the localization system never calls into a dead component.
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

namespace engine {
class TextLabel;
}

namespace platform::localization {

class LocalizationSystem;

class LocalizedText : public engine::Component {
public:
    std::string key;                     // set by the layout
    std::string table = "Translations";  // the string table the key belongs to

    // Puts the key's current text into the label (nothing when there is no label or no system).
    void Refresh();

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(layout::ComponentFields& f);

private:
    LocalizationSystem* system = nullptr;
    // The label it writes, once found: it lives as long as this component, on the same object.
    engine::TextLabel* label = nullptr;
    int subscription = 0;
};

}  // namespace platform::localization
