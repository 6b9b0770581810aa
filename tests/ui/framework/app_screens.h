// Every screen the window manager routes to, built in code on a FrameworkScene and wired into it as a
// layout would; the menu, policy, mod list and help screens are of the kinds a test picks (plain ones in
// AppScreens). Start() runs the first frame and shows the menu, as the loading screen would.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"
#include "ui/framework/base_screen_controller_with_close.h"
#include "ui/framework/base_screen_view_with_close.h"
#include "ui/framework/framework_scene.h"
#include "ui/screens/app_description/app_description_screen_controller.h"
#include "ui/screens/app_description/app_description_screen_view.h"
#include "ui/screens/install/install_result_screen_view.h"
#include "ui/screens/install/install_screen_controller.h"
#include "ui/screens/install/install_screen_result_controller.h"
#include "ui/screens/install/install_screen_view.h"
#include "ui/screens/saving/saving_screen_controller.h"
#include "ui/screens/saving/saving_screen_view.h"
#include "ui/screens/universal_message/universal_message_controller.h"
#include "ui/screens/universal_message/universal_message_view.h"
#include "ui/screens/watch_ad/watch_ad_screen_controller.h"
#include "ui/screens/watch_ad/watch_ad_screen_view.h"

namespace frameworktest {

using DescriptionScreen = ScreenOf<AppDescriptionScreenView, AppDescriptionScreenController>;
using InstallScreen = ScreenOf<InstallScreenView, InstallScreenController>;
using ResultScreen = ScreenOf<InstallResultScreenView, InstallScreenResultController>;
using MessageScreen = ScreenOf<UniversalMessageView, UniversalMessageController>;
using WatchAdScreen = ScreenOf<WatchAdScreenView, WatchAdScreenController>;
using SavingScreen = ScreenOf<SavingScreenView, SavingScreenController>;

inline engine::Button& AddButton(engine::GameObject& parent, const std::string& name) {
    return parent.AddChild(name).AddComponent<engine::Button>();
}

// A page carrying the view and controller that `ScreenKind` names.
template <class ScreenKind>
ScreenKind AddScreenOfKind(FrameworkScene& world, const std::string& name) {
    return world.AddScreen<typename ScreenKind::ViewType, typename ScreenKind::ControllerType>(name);
}

// Menu, policy (with its scroll), mod list and help; two description pages (mods 0 and 1); the install
// and result pages; the three pop-ups.
template <class MenuScreen, class PolicyScreen, class ModListScreen, class HelpScreen>
struct AppScreensOf {
    explicit AppScreensOf(double frameStep = 1.0 / 60.0) : world(frameStep) {
        engine::GameObject& policyObject = *policy.object;
        policyScroll = &policyObject.AddChild("Scroll").AddComponent<engine::ScrollView>();
        for (int id = 0; id < 2; ++id) {
            auto& d = descriptions[id];
            d = world.AddScreen<AppDescriptionScreenView, AppDescriptionScreenController>("Description" +
                                                                                          std::to_string(id));
            d.view->modId = id;
            d.view->closeButton = &AddButton(*d.object, "Close");
            d.view->installButton = &AddButton(*d.object, "Install");
            d.view->contentScroll = &d.object->AddChild("Content").AddComponent<engine::ScrollView>();
        }
        install.view->versionsText = &install.object->AddChild("Versions").AddComponent<engine::TextLabel>();
        message.view->messageText = &message.object->AddChild("Text").AddComponent<engine::TextLabel>();
        message.view->yesButton = &AddButton(*message.object, "Yes");
        watchAd.view->yesButton = &AddButton(*watchAd.object, "Yes");
        watchAd.view->noButton = &AddButton(*watchAd.object, "No");

        auto& w = *world.windows;
        w.mainScreenController = menu.controller;
        w.privacyPolicyScreenController = policy.controller;
        w.modSelectionScreemController = modList.controller;
        w.appDescriptionScreens = {descriptions[0].controller, descriptions[1].controller};
        w.watchAdScreenController = watchAd.controller;
        w.helpScreenController = help.controller;
        w.savingScreenController = saving.controller;
        w.installModScreenController = install.controller;
        w.installModResultScreenController = result.controller;
        w.universalMessageController = message.controller;
        world.windowsObject->SetActive(true);
    }

    void Start() {
        world.Start();
        menu.page->Show();
    }

    std::vector<UIPage*> Record() const { return world.pageController->Showed(); }

    FrameworkScene world;
    MenuScreen menu = AddScreenOfKind<MenuScreen>(world, "Menu");
    PolicyScreen policy = AddScreenOfKind<PolicyScreen>(world, "Policy");
    ModListScreen modList = AddScreenOfKind<ModListScreen>(world, "ModList");
    HelpScreen help = AddScreenOfKind<HelpScreen>(world, "Help");
    std::array<DescriptionScreen, 2> descriptions;  // made in the constructor, after the other pages
    InstallScreen install = AddScreenOfKind<InstallScreen>(world, "Install");
    ResultScreen result = AddScreenOfKind<ResultScreen>(world, "Result");
    SavingScreen saving = AddScreenOfKind<SavingScreen>(world, "Saving");
    MessageScreen message = AddScreenOfKind<MessageScreen>(world, "Message");
    WatchAdScreen watchAd = AddScreenOfKind<WatchAdScreen>(world, "WatchAd");
    engine::ScrollView* policyScroll = nullptr;
};

// Plain screens where the app's menu, policy, mod list and help controllers would be, so that only the
// window manager and the controllers under test act.
using AppScreens =
    AppScreensOf<Screen, ScreenOf<BaseScreenViewWithClose, BaseScreenControllerWithClose>, Screen, Screen>;

}  // namespace frameworktest
