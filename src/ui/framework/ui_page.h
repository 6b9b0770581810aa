// UIPage: a screen or pop-up as a scene object that is switched on to be seen and off to be hidden,
// with a back link to the page it last replaced or covered. Showing records the page in the shared
// UIPageController; going back follows the link. It plays its object's BaseScreen animation, if any.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/component.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine
namespace layout {
class ComponentFields;
}

class UIPageController;

class UIPage : public engine::Component {
  public:
    UIPage* hide = nullptr;                        // the back link; never cleared once set
    engine::CanvasGroup* canvas = nullptr;         // found on the own object by Initialize
    bool hideIsByEscape = false;                   // set by the layout: the back key goes back
    // Set by the layout on pages whose way back is a button of their own: the back key presses it,
    // so that it does exactly what the button does (and nothing while the button takes no taps).
    // It takes the place of hideIsByEscape.
    engine::Button* backButton = nullptr;
    bool deactivateIsStart = true;                 // set by the layout: switch off on the first frame
    // Set by the layout on pop-ups shown over a page without becoming the current page (a question,
    // a message, a cover): while one is on, the pages beneath it do not take the back key.
    bool modal = false;
    UIPageController* uiPageController = nullptr;  // injected

    void Inject(inject::Injector& injector) override;
    // First frame: Initialize, then switch off (deactivateIsStart) or record this page.
    void OnFirstFrame() override;
    // Every frame while on: the back key presses the back button, or goes back on pages that allow
    // it. A page switched on in the same frame (by another page going back to it) does not take that
    // key press too.
    void OnFrame() override;
    // The back key is the only thing it answers: with no input there is nothing to do.
    bool FrameWorkPending() const override { return false; }
    void OnEnable() override;

    virtual void Initialize();

    // Switch the own object on or off; nothing else.
    void Show();
    void Hide();

    // Shows this page in place of the current one, or over it (withoutHide). Without withoutHide the
    // current page first plays its BaseScreen hide animation, and this page comes after it.
    void ShowThis(bool withoutHide);
    void ShowThisInternal(UIPage* page, bool withoutHide);
    void AnimateShowThis();
    void AnimateHideThis(std::function<void()> onFinish);

    // Switches this page off and returns to its back link, which is recorded again.
    void Back();
    void ShowPrevent();
    // The current page takes touches again; any other page is switched off.
    void ShowActive();

    static void Describe(layout::ComponentFields& f);

  private:
    bool CoveredByModalPopUp() const;

    std::uint64_t enabledInFrame = ~std::uint64_t{0};
};
