// ModSelectScrollViewItem: one entry of the mod list. A tap plays the click and opens the entry's
// description page through the window manager, behind an interstitial by the entry's interChance.
// Its listener is added on its first frame and lives as long as the entry.
#pragma once

#include "platform/engine/component.h"

namespace engine {
class Button;
}
namespace layout {
class ComponentFields;
}

class ApplovinManager;
class SoundsManager;
class WindowsManager;

class ModSelectScrollViewItem : public engine::Component {
public:
    int modId = 0;                                // set by the layout
    float interChance = 0;                        // set by the layout
    engine::Button* descriptionButton = nullptr;  // the button on the own object, found on the first frame
    WindowsManager* windowsManager = nullptr;     // injected
    SoundsManager* soundsManager = nullptr;       // injected
    ApplovinManager* adsManager = nullptr;        // injected

    void Inject(inject::Injector& injector) override;
    void OnFirstFrame() override;

    // The ad's callback opens the page itself, on whatever thread the ad manager calls it.
    void OnDescriptionButtonClick();

    static void Describe(layout::ComponentFields& f);
};
