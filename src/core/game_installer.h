// GameInstaller: the composition root. When the scene loads it registers the app's seven shared
// services: the AppCore, WindowsManager, SoundsManager, TweenController and InstalledPacks found on
// the app-core object, the ApplovinManager found on the ads object, and a UIPageController it has the
// container construct. It never creates a second instance of a service and looks nothing up at run
// time.
#pragma once

#include "platform/inject/container.h"

namespace engine {
class GameObject;
}
namespace layout {
class ComponentFields;
}

class GameInstaller : public inject::Installer {
  public:
    engine::GameObject* appCore = nullptr;     // set by the layout
    engine::GameObject* adsManager = nullptr;  // set by the layout

    void InstallBindings(inject::Container& container) override;

    static void Describe(layout::ComponentFields& f);

  private:
    void InstallFromAppCore(inject::Container& container);
    void InstallAds(inject::Container& container);
    void InstallOtherComponents(inject::Container& container);
};
