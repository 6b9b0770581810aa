// InstalledBadge: drives the small "Installed" / "Update available" pill of a mod list entry or a
// description page. It sits on the entry or page (which is on when the scene starts, so it hears every
// answer) and switches the pill object on with the caption and colour of the mod's status, or off when
// the game has no such pack or nothing is known. It only reads InstalledPacks, never scans.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
namespace layout {
class ComponentFields;
}
namespace platform::localization {
class LocalizedText;
}

class InstalledPacks;

class InstalledBadge : public engine::Component {
  public:
    int modId = 0;                                             // set by the layout
    engine::GameObject* badge = nullptr;                       // set by the layout: the pill
    platform::localization::LocalizedText* caption = nullptr;  // set by the layout
    engine::Image* background = nullptr;                       // set by the layout (optional)
    std::string installedKey = "ui_badge_installed";
    std::string updateKey = "ui_badge_update";
    engine::Color installedColor{0.263f, 0.588f, 0.165f, 1};  // #43962A
    engine::Color updateColor{0.890f, 0.698f, 0.235f, 1};     // #E3B23C
    InstalledPacks* installedPacks = nullptr;                 // injected

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void OnDestroy() override;

    // Brings the badge in line with the mod's current status.
    void Show();

    static void Describe(layout::ComponentFields& f);

  private:
    std::weak_ptr<const void> packsLife;
};
