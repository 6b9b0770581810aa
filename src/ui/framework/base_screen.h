// BaseScreen: a self-contained animated screen that a UIPage plays when it is left or returned to.
// It only animates and clicks: it never switches its object on or off and never touches the page
// record. Its close button plays the click sound and closes nothing.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/component.h"

namespace engine {
class Button;
}
namespace layout {
class ComponentFields;
}

class BaseAnimationElement;
class SoundsManager;
class TweenController;
class WindowsManager;

class BaseScreen : public engine::Component {
  public:
    engine::Button* closeButton = nullptr;                 // set by the layout; may be empty
    bool withAnimation = false;                            // set by the layout
    std::vector<BaseAnimationElement*> animationElements;  // set by the layout, in sequence order
    WindowsManager* windowsManager = nullptr;              // injected
    SoundsManager* soundsManager = nullptr;                // injected
    TweenController* tweenController = nullptr;            // injected

    bool WithAnimation() const { return withAnimation; }
    // Set when Show or Hide starts, cleared when its sequence ends.
    bool IsButtonsBlocked() const { return isButtonsBlocked; }

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void OnDestroy() override;
    virtual void OnCloseEvent();

    void Show();
    void Hide(std::function<void()> onReady);
    void StartSequence(bool isReverse, std::function<void()> onFinish);

    static void Describe(layout::ComponentFields& f);

  private:
    bool isButtonsBlocked = false;
};
