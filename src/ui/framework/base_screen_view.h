// BaseScreenView: the visible side of a screen: its page, its show and hide animation sequence and
// whether leaving it with GoBack shows or hides the banner. It switches pages only through its
// UIPage and never subscribes button listeners itself (the controller does).
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

class ApplovinManager;
class BaseAnimationElement;
class SoundsManager;
class TweenController;
class UIPage;
class WindowsManager;

class BaseScreenView : public engine::Component {
  public:
    bool withAnimation = false;                            // set by the layout
    std::vector<BaseAnimationElement*> animationElements;  // set by the layout, in sequence order
    bool withBanner = true;                                // set by the layout: banner state after GoBack
    WindowsManager* windowsManager = nullptr;              // injected
    SoundsManager* soundsManager = nullptr;                // injected
    ApplovinManager* adsManager = nullptr;                 // injected
    TweenController* tweenController = nullptr;            // injected

    bool WithAnimation() const { return withAnimation; }
    // Set when a show or hide starts; cleared only when one of this view's sequences ends.
    bool IsButtonsBlocked() const { return isButtonsBlocked; }
    // The page on the view's own object, found when the object is created.
    UIPage* Page() const { return page; }

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;

    void Show(bool withoutHide);
    void ShowDirectly();
    // Without onReady: the page goes off at once. With it: the page stays on, the reverse sequence
    // plays (when animated) and onReady follows, after IsButtonsBlocked is cleared.
    void Hide(std::function<void()> onReady);
    void GoBack();
    void StartSequence(bool isReverse, std::function<void()> onFinish);

    static void Describe(layout::ComponentFields& f);

  private:
    UIPage& RequirePage() const;

    bool isButtonsBlocked = false;
    UIPage* page = nullptr;
};
