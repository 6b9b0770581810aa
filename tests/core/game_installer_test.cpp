/*
 * Checks how the composition root turns scene objects into shared services. The fixture lays out
 * the objects and points the installer's two settings at them; InstallBindings then registers the
 * services it finds there in a container. One test runs the installation together with injection
 * and follows the pointers into the services' fields. The other two call InstallBindings directly,
 * to see where it stops and what it reports when a component or a setting is missing.
 */
#include "core/game_installer.h"

#include <gtest/gtest.h>

#include <string>

#include "ads/applovin_manager.h"
#include "core/app_core.h"
#include "core/sounds_manager.h"
#include "install/installed_packs.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/inject/container.h"
#include "ui/framework/tween_controller.h"
#include "ui/framework/ui_page_controller.h"
#include "ui/framework/windows_manager.h"

namespace {

// The app-core object, the ads object and the composition root, as a layout lays them out.
class GameInstallerTest : public ::testing::Test {
  protected:
    // The constructor body runs after all the members below are initialized, so the installer
    // reference is already bound here.
    GameInstallerTest() {
        installer.appCore = &appCoreObject;
        installer.adsManager = &adsObject;
    }

    engine::VirtualClock clock;
    // The members depend on each other in declaration order: the scene needs the clock, the
    // objects need the scene, and the components need their objects.
    engine::Scene scene{clock};
    engine::GameObject& appCoreObject = scene.CreateRoot("AppCore");
    AppCore& appCore = appCoreObject.AddComponent<AppCore>();
    WindowsManager& windowsManager = appCoreObject.AddComponent<WindowsManager>();
    SoundsManager& soundsManager = appCoreObject.AddComponent<SoundsManager>();
    TweenController& tweenController = appCoreObject.AddComponent<TweenController>();
    InstalledPacks& installedPacks = appCoreObject.AddComponent<InstalledPacks>();
    engine::GameObject& adsObject = scene.CreateRoot("Ads");
    ApplovinManager& adsManager = adsObject.AddComponent<ApplovinManager>();
    GameInstaller& installer = scene.CreateRoot("Installer").AddComponent<GameInstaller>();
    inject::Container container;
};

TEST_F(GameInstallerTest, RegistersTheSevenSharedServicesAndFillsTheirUsers) {
    inject::InstallAndInject(scene, container);
    EXPECT_EQ(container.TryResolve<AppCore>(), &appCore);
    EXPECT_EQ(container.TryResolve<WindowsManager>(), &windowsManager);
    EXPECT_EQ(container.TryResolve<SoundsManager>(), &soundsManager);
    EXPECT_EQ(container.TryResolve<TweenController>(), &tweenController);
    EXPECT_EQ(container.TryResolve<InstalledPacks>(), &installedPacks);
    EXPECT_EQ(container.TryResolve<ApplovinManager>(), &adsManager);
    // The fixture puts no page controller on any object, so this one can only come from the
    // installation.
    UIPageController* pages = container.TryResolve<UIPageController>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->MaxCountShowed(), 256);
    EXPECT_TRUE(pages->Showed().empty());

    // These fields were left unset by the fixture, so injection filled them, and with the same
    // instances that the container hands out.
    EXPECT_EQ(appCore.windowsManager, &windowsManager);
    EXPECT_EQ(windowsManager.adsManager, &adsManager);
    EXPECT_EQ(windowsManager.pageController, pages);
}

TEST_F(GameInstallerTest, StepsRunInOrderAndAMissingServiceStopsAtItsStep) {
    auto& bare = scene.CreateRoot("Bare");
    // Bare has the first service but not the second, which fixes the step at which the
    // installation must stop.
    auto& onlyCore = bare.AddComponent<AppCore>();
    installer.appCore = &bare;
    try {
        installer.InstallBindings(container);
        // FAIL leaves the test at once, so the checks after the catch run just when the expected
        // exception was thrown.
        FAIL() << "no WindowsManager on the app-core object";
    } catch (const inject::InjectionError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot register WindowsManager: no such component on 'Bare'");
    }
    // What was registered before the failure stays in the container: nothing is rolled back.
    EXPECT_EQ(container.TryResolve<AppCore>(), &onlyCore) << "AppCore comes first";
    EXPECT_EQ(container.TryResolve<ApplovinManager>(), nullptr) << "the ads step comes after";
    EXPECT_EQ(container.TryResolve<UIPageController>(), nullptr);
}

TEST_F(GameInstallerTest, AnObjectSettingLeftEmptyIsNamed) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop body clear a different setting in each case.
        engine::GameObject* GameInstaller::*setting;
        std::string message;
    } cases[] = {
        {"appCore", &GameInstaller::appCore, "GameInstaller: the setting 'appCore' names no object"},
        {"adsManager", &GameInstaller::adsManager, "GameInstaller: the setting 'adsManager' names no object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new container for each case keeps the services registered by one case out of the next.
        inject::Container fresh;
        // Both settings are put back first, because the case before left one of them null and the
        // message would then name the wrong one.
        installer.appCore = &appCoreObject;
        installer.adsManager = &adsObject;
        installer.*c.setting = nullptr;
        try {
            installer.InstallBindings(fresh);
            // Unlike FAIL, this records the failure and lets the remaining cases run.
            ADD_FAILURE() << "an empty setting went unnoticed";
        } catch (const inject::InjectionError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
