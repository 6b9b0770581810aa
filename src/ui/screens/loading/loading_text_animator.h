// LoadingTextAnimator: a busy label: a localized text followed by one, two, three dots, then none, one
// state per `delay`. The app's code never starts it: a layout binds Start/StopTextAnimation or sets
// animateWhileEnabled. The dot cycle survives a stop; the text is fetched again at each start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"

namespace engine {
class TextLabel;
}
namespace layout {
class ComponentFields;
}

class LoadingTextAnimator : public engine::Component {
public:
    std::string localizationKey;                    // set by the layout: key in "Translations"
    float delay = 1;                                // set by the layout: seconds between two steps
    engine::TextLabel* targetText = nullptr;        // the label on the own object, taken when created
    std::string localizedStr;                       // fetched when the animation starts
    std::string suffix;                             // the dots shown now
    std::int32_t counter = 0;                       // steps since the suffix was last emptied
    std::optional<engine::JobHandle> animationJob;  // the running dot routine, if any
    // Set by the layout: a binding of the animation to the object's enabling and disabling. An
    // enabling at scene start waits for the first frame, which restores the saved language first.
    bool animateWhileEnabled = false;
    bool startOnFirstFrame = false;  // enabled before the scene's first frame, not yet started

    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

    void UpdateLocalizedStr();
    // Stops a running animation first, so that at most one dot routine runs.
    void StartTextAnimation();
    void StopTextAnimation();
    engine::Routine UpdateText();

    static void Describe(layout::ComponentFields& f);
};
