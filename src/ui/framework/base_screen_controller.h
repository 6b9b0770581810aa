// BaseScreenController: the behaviour side of a screen and the screen protocol that the window
// manager and the screens use (show, show directly, hide, go back, go back after a short wait).
// Every visible change goes through its view; listeners live exactly while the object is on.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace layout {
class ComponentFields;
}

class ApplovinManager;
class BaseScreenView;
class SoundsManager;
class UIPage;
class WindowsManager;

class BaseScreenController : public engine::Component {
  public:
    BaseScreenView* view = nullptr;            // found on the own object when it is created
    WindowsManager* windowsManager = nullptr;  // injected
    SoundsManager* soundsManager = nullptr;    // injected
    ApplovinManager* adsManager = nullptr;     // injected

    // False until the controller's first frame: tells the enabling at scene load from later ones.
    bool IsStartPassed() const { return isStartPassed; }

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void OnFirstFrame() override;
    // The enable and disable hooks only forward to Enabled and Disabled.
    void OnEnable() final { Enabled(); }
    void OnDisable() final { Disabled(); }

    virtual void Enabled();
    virtual void Disabled();
    virtual void SubscribeListeners() {}
    virtual void UnSubscribeListeners() {}
    virtual void ShowScreen(bool withoutHide);
    virtual void ShowScreenDirectly();
    virtual void GoBack();
    // An empty onReady switches the screen off at once (HideScreen(nullptr)).
    virtual void HideScreen(std::function<void()> onReady);
    virtual UIPage* GetPage();
    // Waits 0.1 seconds, then GoBack().
    virtual engine::Routine GoBackJob();

    static void Describe(layout::ComponentFields& f);

  protected:
    BaseScreenView& View() const;
    // The way most screens are left: an interstitial request (withLoadNext true) whose callback, at
    // once or after the ad, posts this controller's GoBackJob to the main-thread dispatcher.
    void GoBackJobAfterInterstitial();

  private:
    bool isStartPassed = false;
};
