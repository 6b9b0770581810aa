// A small scene for the screen framework's tests: the app's services on their own objects (a real,
// never initialized ad manager, so every ad request calls back at once), a canvas for screens, a
// recording audio output and an English string table. Built in code; Start() injects and runs the
// first frame. It resets the class-level state it touches when it goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/applovin_manager.h"
#include "core/app_core.h"
#include "core/sounds_manager.h"
#include "install/installed_packs.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/audio/audio.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/inject/container.h"
#include "platform/localization/localization_system.h"
#include "platform/prefs/pref_store.h"
#include "platform/tween/tween_runner.h"
#include "support/temp_folder.h"
#include "ui/framework/animation_alpha_element.h"
#include "ui/framework/animation_position_element.h"
#include "ui/framework/base_screen_controller.h"
#include "ui/framework/base_screen_view.h"
#include "ui/framework/tween_controller.h"
#include "ui/framework/ui_page.h"
#include "ui/framework/ui_page_controller.h"
#include "ui/framework/windows_manager.h"

namespace frameworktest {

template <class View, class Controller>
struct ScreenOf {
    using ViewType = View;
    using ControllerType = Controller;

    engine::GameObject* object = nullptr;
    UIPage* page = nullptr;
    View* view = nullptr;
    Controller* controller = nullptr;

    bool On() const { return object->ActiveInHierarchy(); }
};
using Screen = ScreenOf<BaseScreenView, BaseScreenController>;

inline const char* kStrings =
    "key,en\n"
    "msg_not_installed,Minecraft is not installed.\n"
    "versions_1,Versions 1.19 and up\n"
    "versions_10,Versions 1.20 and up\n";

class FrameworkScene {
  public:
    explicit FrameworkScene(double frameStep = 1.0 / 60.0) : clock(frameStep) {
        localization.AddTable(
            platform::localization::StringTable::ParseCsv(kStrings, "Translations", "test"));
        auto& services = scene.Platform();
        services.audio = &audio;
        services.prefs = &prefs;
        services.localization = &localization;

        app = &scene.CreateRoot("App");
        app->AddComponent<engine::AudioSource>();
        sounds = &app->AddComponent<SoundsManager>();
        tweens = &app->AddComponent<TweenController>();
        // Off unless a test wants the window manager's own hooks (it records the main page).
        windowsObject = &scene.CreateRoot("Windows", false);
        windows = &windowsObject->AddComponent<WindowsManager>();
        // Only injected (install pages need it); never started, so it makes no plugin bridge.
        auto& core = scene.CreateRoot("Core", false);
        appCore = &core.AddComponent<AppCore>();
        // Off with its object: it never scans, its badges show nothing.
        installedPacks = &core.AddComponent<InstalledPacks>();
        ads = &scene.CreateRoot("Ads").AddComponent<ApplovinManager>();
        canvas = &scene.CreateRoot("Canvas");

        SoundsManager::SetIsSoundOn(true, prefs);
        UIPageController::ResetStatics();
        engine::Log::Clear();
    }
    ~FrameworkScene() {
        UIPageController::ResetStatics();
        SoundsManager::ResetStatics();
    }
    FrameworkScene(const FrameworkScene&) = delete;
    FrameworkScene& operator=(const FrameworkScene&) = delete;

    UIPage& AddPage(const std::string& name, bool deactivateIsStart = true) {
        auto& object = canvas->AddChild(name);
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::CanvasGroup>();
        auto& page = object.AddComponent<UIPage>();
        page.deactivateIsStart = deactivateIsStart;
        return page;
    }

    template <class View = BaseScreenView, class Controller = BaseScreenController>
    ScreenOf<View, Controller> AddScreen(const std::string& name, bool deactivateIsStart = true) {
        ScreenOf<View, Controller> screen;
        screen.page = &AddPage(name, deactivateIsStart);
        screen.object = &screen.page->Object();
        screen.view = &screen.object->template AddComponent<View>();
        screen.controller = &screen.object->template AddComponent<Controller>();
        return screen;
    }

    // An image under `parent` whose alpha an element fades; the element sits on the image's object.
    AnimationAlphaElement& AddAlphaElement(engine::GameObject& parent, const std::string& name,
                                           AnimationMode mode, float duration, float from = 0, float to = 1) {
        auto& object = parent.AddChild(name);
        auto& element = object.AddComponent<AnimationAlphaElement>();
        element.target = &object.AddComponent<engine::Image>();
        element.animationElementModel = {mode, duration, from, to};
        return element;
    }

    AnimationPositionElement& AddPositionElement(engine::GameObject& parent, const std::string& name,
                                                 AnimationMode mode, float duration, engine::Vec3 from,
                                                 engine::Vec3 to) {
        auto& object = parent.AddChild(name);
        auto& element = object.AddComponent<AnimationPositionElement>();
        element.target = &object.AddComponent<engine::RectTransform>();
        element.animationElementModel = {mode, duration, from, to};
        return element;
    }

    // Registers the services, fills every injection point, starts the scene and runs its first frame.
    void Start() {
        container.BindInstance(*sounds);
        container.BindInstance(*tweens);
        container.BindInstance(*windows);
        container.BindInstance(*ads);
        container.BindInstance(*appCore);
        container.BindInstance(*installedPacks);
        pageController = &container.BindNew<UIPageController>();
        inject::InstallAndInject(scene, container);
        scene.Start();
        scene.RunFrame();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) scene.RunFrame();
    }

    // Puts the sandbox ad network behind the ad manager (before Start), every ad served at once.
    platform::ads::SandboxAdNetwork& UseSandboxAds() {
        platform::ads::SandboxAdSettings settings;
        settings.deterministic = true;
        settings.initializeLatency = 0;
        settings.loadLatency = 0;
        sandbox = std::make_unique<platform::ads::SandboxAdNetwork>(settings);
        scene.Platform().mediation = sandbox.get();
        scene.Platform().nativeAds = sandbox.get();
        scene.AddFrameService([this] {
            sandbox->Tick(clock.Time());
            sandbox->Update();
        });
        ads->sdkKey = "test-key";
        ads->bannerAdKey = "banner";
        ads->interstitialAdKey = "interstitial";
        ads->rewardedAdKey = "rewarded";
        ads->appOpenAdKey = "app-open";
        return *sandbox;
    }
    // Runs frames until the ad manager is initialized and holds a loaded interstitial and rewarded ad.
    void RunUntilAdsReady() {
        for (int i = 0; i < 600 && !(ads->IsInterstitialReady() && ads->IsRewardedReady()); ++i)
            scene.RunFrame();
    }

    std::size_t Clicks() const { return audio.PlayCount(); }

    std::vector<std::string> LogLines(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& line : engine::Log::Lines())
            if (line.level == level) out.push_back(line.text);
        return out;
    }

    testsupport::TempFolder temp;
    platform::PrefStore prefs{temp.Join("prefs.json")};
    platform::RecordingAudio audio;
    platform::localization::LocalizationSystem localization{{platform::localization::Locale::FromCode("en")}};
    engine::VirtualClock clock;
    std::unique_ptr<platform::ads::SandboxAdNetwork> sandbox;  // outlives the scene that talks to it
    inject::Container container;
    engine::Scene scene{clock};

    engine::GameObject* app = nullptr;
    engine::GameObject* windowsObject = nullptr;
    engine::GameObject* canvas = nullptr;
    SoundsManager* sounds = nullptr;
    TweenController* tweens = nullptr;
    WindowsManager* windows = nullptr;
    AppCore* appCore = nullptr;
    InstalledPacks* installedPacks = nullptr;
    ApplovinManager* ads = nullptr;
    UIPageController* pageController = nullptr;
};

}  // namespace frameworktest
