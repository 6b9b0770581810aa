// CanvasGroup: settings shared by a subtree: its alpha, whether taps reach it (blocksRaycasts), and
// whether its controls can be used (interactable). BoxCollider: the clickable area that ad SDKs
// look for on the objects registered with them; switching it off makes that object take no taps.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"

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

class BoxCollider : public Component {
public:
    bool enabled = true;
    Vec3 size{1, 1, 1};
    Vec3 center;

    static void Describe(layout::ComponentFields& f);
};

}  // namespace engine
