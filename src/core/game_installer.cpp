/*
 * Binds the app's shared services into the injection container, using two scene objects supplied
 * by the layout and one plain object. Describe exposes the two object fields, which must be filled
 * before InstallBindings runs, because an empty one ends the installation with an exception.
 */
#include "core/game_installer.h"

#include "ads/applovin_manager.h"
#include "core/app_core.h"
#include "core/sounds_manager.h"
#include "install/installed_packs.h"
#include "platform/layout/fields.h"
#include "ui/framework/tween_controller.h"
#include "ui/framework/ui_page_controller.h"
#include "ui/framework/windows_manager.h"

namespace {

// Turns a null setting into an InjectionError that names it, so a wrong layout fails while binding
// and not later at a null pointer.
engine::GameObject& Required(engine::GameObject* object, const char* setting) {
    if (object == nullptr)
        throw inject::InjectionError(std::string("GameInstaller: the setting '") + setting +
                                     "' names no object");
    return *object;
}

}  // namespace

void GameInstaller::Describe(layout::ComponentFields& f) {
    f.Field("appCore", &GameInstaller::appCore);
    f.Field("adsManager", &GameInstaller::adsManager);
}

void GameInstaller::InstallBindings(inject::Container& container) {
    InstallFromAppCore(container);
    InstallAds(container);
    InstallOtherComponents(container);
}

void GameInstaller::InstallFromAppCore(inject::Container& container) {
    // Checked once and then used for five bindings, so all five components are looked for on this
    // one object.
    auto& object = Required(appCore, "appCore");
    container.BindComponentOn<AppCore>(object);
    container.BindComponentOn<WindowsManager>(object);
    container.BindComponentOn<SoundsManager>(object);
    container.BindComponentOn<TweenController>(object);
    container.BindComponentOn<InstalledPacks>(object);
}

void GameInstaller::InstallAds(inject::Container& container) {
    container.BindComponentOn<ApplovinManager>(Required(adsManager, "adsManager"));
}

// The page stack is a plain object, not a component; its history limit keeps its default (256).
void GameInstaller::InstallOtherComponents(inject::Container& container) {
    container.BindNew<UIPageController>();
}
