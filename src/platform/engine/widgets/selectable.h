// Button and Toggle: the widgets a tap acts on. A tap is delivered to the nearest object, from the
// one hit upward, that handles pointer clicks (PointerClickHandler); a button then raises onClick, a
// toggle flips isOn and raises onValueChanged with the new state. A widget that is not interactable
// (itself or through a CanvasGroup above it) swallows the tap and does nothing.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ui_event.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(Vec2 position) = 0;
    // Whether the handler takes taps now (interactable, and every canvas group above it too).
    virtual bool AcceptsClicks() const { return true; }
    // Whether the keyboard's focus can rest on it, as on a button or a toggle.
    virtual bool TakesFocus() const { return false; }
    // Whether it hears taps on its object's whole rectangle, beside the widget the tap lands on (an
    // ad SDK's collider), instead of the taps that land on its object or below it.
    virtual bool HearsItsRectangle() const { return false; }
};

// Whether every CanvasGroup from the object up lets its controls be used.
bool InteractableInHierarchy(const GameObject& object);

class Button : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    UiEvent<> onClick;

    void OnPointerClick(Vec2 position) override;
    bool AcceptsClicks() const override;
    bool TakesFocus() const override { return true; }

    // Pressed feedback for drawing: on while a pointer is down on the button.
    bool Pressed() const { return pressed_; }
    void SetPressed(bool pressed);

    static void Describe(layout::ComponentFields& f);

private:
    bool pressed_ = false;
};

class Toggle : public Component, public PointerClickHandler {
public:
    bool interactable = true;
    bool isOn = true;
    GameObject* graphic = nullptr;  // shown while on (the check mark / knob)
    UiEvent<bool> onValueChanged;

    void SetIsOn(bool value);               // raises onValueChanged when the value changes
    void SetIsOnWithoutNotify(bool value);  // for code that shows state without acting on it

    void OnCreate() override;
    void OnPointerClick(Vec2 position) override;
    bool AcceptsClicks() const override;
    bool TakesFocus() const override { return true; }

    static void Describe(layout::ComponentFields& f);

private:
    void ShowGraphic();
};

}  // namespace engine
