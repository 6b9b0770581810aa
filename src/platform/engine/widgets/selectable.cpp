/*
 * Decides whether a tap may act on a button or toggle, and carries the result into state, drawing
 * and events. Both click handlers ask AcceptsClicks first, which joins the widget's own flag, its
 * active state and the canvas groups above it. State changes that affect drawing call
 * MarkVisualsChanged, and setting the same value again marks nothing.
 */
#include "platform/engine/widgets/selectable.h"

#include "platform/engine/game_object.h"
#include "platform/engine/visual_revision.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/layout/fields.h"

namespace engine {

bool InteractableInHierarchy(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (auto* group : o->GetComponents<CanvasGroup>()) {
            // A group's own flag is tested before IgnoreParentGroups, so a disabled group blocks
            // its controls even when it ignores its parents.
            if (!group->interactable) return false;
            if (group->IgnoreParentGroups()) return true;
        }
    }
    return true;
}

void Button::OnPointerClick(Vec2) {
    if (AcceptsClicks()) onClick.Invoke();
}

bool Button::AcceptsClicks() const {
    return interactable && IsActive() && InteractableInHierarchy(Object());
}

void Button::SetPressed(bool pressed) {
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    MarkVisualsChanged();
}

void Button::Describe(layout::ComponentFields& f) {
    f.Field("interactable", &Button::interactable);
}

void Toggle::OnCreate() {
    ShowGraphic();
}

void Toggle::SetIsOn(bool value) {
    if (isOn == value) return;
    // State and graphic are updated before the event, so a listener sees the new value. A listener
    // that sets the same value again returns at the check above instead of looping.
    isOn = value;
    MarkVisualsChanged();
    ShowGraphic();
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    if (isOn != value) MarkVisualsChanged();
    isOn = value;
    // Runs even when the value is unchanged, which brings the graphic back in line with isOn.
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetActive(isOn);
}

void Toggle::OnPointerClick(Vec2) {
    if (AcceptsClicks()) SetIsOn(!isOn);
}

bool Toggle::AcceptsClicks() const {
    return interactable && IsActive() && InteractableInHierarchy(Object());
}

void Toggle::Describe(layout::ComponentFields& f) {
    f.Field("interactable", &Toggle::interactable)
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic);
}

}  // namespace engine
