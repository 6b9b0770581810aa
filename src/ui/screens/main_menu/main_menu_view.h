// MainMenuView: the home page's widgets (sound toggle, the four buttons; the header comes from the base)
// and its settings: the interstitial chance in front of the mod list and the developer page's address.
// It holds no behaviour.
#pragma once

#include <string>

#include "localization/base_screen_view_with_header.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

class MainMenuView : public BaseScreenViewWithHeader {
public:
    // Set by the layout.
    engine::Toggle* soundBtn = nullptr;
    engine::Button* toModsButton = nullptr;
    engine::Button* moreModsButton = nullptr;
    engine::Button* instructionsButton = nullptr;
    engine::Button* policyButton = nullptr;
    float interChance = 0.25f;
    // The publisher's developer page in the store; the deployment sets the real one.
    std::string moreModsUrl = "https://play.google.com/store/apps/developer?id=Addon+Installer";

    engine::Toggle* SoundBtn() const { return soundBtn; }
    engine::Button* ToModsButton() const { return toModsButton; }
    engine::Button* InstructionsButton() const { return instructionsButton; }
    engine::Button* PolicyButton() const { return policyButton; }
    engine::Button* MoreModsButton() const { return moreModsButton; }
    float InterChance() const { return interChance; }
    const std::string& MoreModsUrl() const { return moreModsUrl; }

    static void Describe(layout::ComponentFields& f);
};
