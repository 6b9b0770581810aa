// CanvasGroup: settings shared by a subtree: its alpha, whether taps reach it (blocksRaycasts), and
// whether its controls can be used (interactable). BoxCollider: the clickable area that ad SDKs
// look for on the objects registered with them; switching it off makes that object take no taps.
// It hears a tap anywhere on its object's rectangle that nothing drawn after the object takes (the
// object itself need not be a raycast target: an ad's text is not), beside the widget the tap
// lands on, and raises onClick for the SDK that registered it. The SDK marks the asset a user
// presses (the call to action) with takesFocus: the keyboard then reaches it as a button.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ui_event.h"
#include "platform/engine/widgets/selectable.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class CanvasGroup : public Component {
public:
    Kept KeptAs() const override { return Kept::CanvasGroup; }
    bool blocksRaycasts = true;
    bool interactable = true;

    // How the subtree is drawn: behind setters, which note a change for the hosts that draw.
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore);

    static void Describe(layout::ComponentFields& f);

private:
    float alpha_ = 1;
    bool ignoreParentGroups_ = false;
};

class BoxCollider : public Component, public PointerClickHandler {
public:
    bool enabled = true;
    Vec3 size{1, 1, 1};
    Vec3 center;
    bool takesFocus = false;
    UiEvent<> onClick;

    void OnPointerClick(Vec2 position) override;
    // Enabled, active, and interactable in its hierarchy.
    bool AcceptsClicks() const override;
    bool TakesFocus() const override { return takesFocus; }
    bool HearsItsRectangle() const override { return true; }

    static void Describe(layout::ComponentFields& f);
};

}  // namespace engine
