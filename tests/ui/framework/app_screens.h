// Every screen the window manager routes to, built in code on a FrameworkScene: plain main, policy,
// mod list and help screens, two description pages (mods 0 and 1), the install and result pages and
// the three pop-ups, wired into the window manager. Start() runs the first frame and shows the main
// page, as the loading screen would.
#pragma once

#include <string>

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

struct AppScreens {
    explicit AppScreens(double frameStep = 1.0 / 60.0) : world(frameStep) {
        policyScroll = &policy.object->AddChild("Scroll").AddComponent<engine::ScrollView>();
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
        w.mainScreenController = main.controller;
        w.privacyPolicyScreenController = policy.controller;
        w.modSelectionScreemController = modSelection.controller;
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
        main.page->Show();
    }

    std::vector<UIPage*> Record() const { return world.pageController->Showed(); }

    FrameworkScene world;
    Screen main = world.AddScreen("Main");
    ScreenOf<BaseScreenViewWithClose, BaseScreenControllerWithClose> policy =
        world.AddScreen<BaseScreenViewWithClose, BaseScreenControllerWithClose>("Policy");
    Screen modSelection = world.AddScreen("ModSelection");
    DescriptionScreen descriptions[2];
    Screen help = world.AddScreen("Help");
    InstallScreen install = world.AddScreen<InstallScreenView, InstallScreenController>("Install");
    ResultScreen result = world.AddScreen<InstallResultScreenView, InstallScreenResultController>("Result");
    SavingScreen saving = world.AddScreen<SavingScreenView, SavingScreenController>("Saving");
    MessageScreen message = world.AddScreen<UniversalMessageView, UniversalMessageController>("Message");
    WatchAdScreen watchAd = world.AddScreen<WatchAdScreenView, WatchAdScreenController>("WatchAd");
    engine::ScrollView* policyScroll = nullptr;
};

}  // namespace frameworktest
