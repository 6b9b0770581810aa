/*
 * Gives a screen its layout fields, injected services, close button and animated show and hide.
 * Show and Hide block the buttons and, with animation on, run the same element list through
 * StartSequence, forward or in reverse.
 */
#include "ui/framework/base_screen.h"

#include <stdexcept>

#include "core/sounds_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"
#include "ui/framework/animation_sequence.h"
#include "ui/framework/base_animation_element.h"
#include "ui/framework/tween_controller.h"
#include "ui/framework/windows_manager.h"

void BaseScreen::Describe(layout::ComponentFields& f) {
    f.Field("closeButton", &BaseScreen::closeButton);
    f.Field("withAnimation", &BaseScreen::withAnimation);
    f.Field("animationElements", &BaseScreen::animationElements);
}

void BaseScreen::Inject(inject::Injector& injector) {
    injector(windowsManager);
    injector(soundsManager);
    injector(tweenController);
}

void BaseScreen::OnCreate() {
    if (closeButton != nullptr) closeButton->onClick.AddListener(this, &BaseScreen::OnCloseEvent);
}

void BaseScreen::OnDestroy() {
    if (closeButton != nullptr) closeButton->onClick.RemoveAllListeners();
}

void BaseScreen::OnCloseEvent() {
    soundsManager->PlayClick();
}

void BaseScreen::Show() {
    isButtonsBlocked = true;
    if (withAnimation) StartSequence(false, nullptr);
}

void BaseScreen::Hide(std::function<void()> onReady) {
    isButtonsBlocked = true;
    if (withAnimation) {
        // The sequence calls onReady at its end, after freeing the buttons; the return keeps the
        // direct call below for screens without animation.
        StartSequence(true, std::move(onReady));
        return;
    }
    if (onReady) onReady();
}

void BaseScreen::StartSequence(bool isReverse, std::function<void()> onFinish) {
    // Show and Hide come here only with animation on, so a screen without it needs no controller.
    if (tweenController == nullptr)
        throw std::logic_error("BaseScreen on '" + Object().Path() + "' has no TweenController");
    // The lambda holds a bare this; passing Lifetime() as the link keeps it from running once the
    // screen is gone.
    StartAnimationSequence(
        *tweenController, animationElements, isReverse, [this] { isButtonsBlocked = false; },
        std::move(onFinish), Lifetime());
}
