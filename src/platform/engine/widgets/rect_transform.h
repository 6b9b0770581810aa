// RectTransform: a UI object's rectangle, laid out inside its parent's rectangle by anchors, a size
// offset and a pivot, as phone UI toolkits do. Canvas units, origin at the bottom left, y up.
// `localPosition` is the pivot's offset from the anchors' reference point (z is kept, not used for
// layout). World corners are bottom-left, top-left, top-right, bottom-right, with the object's own
// rotation (z, degrees) and scale applied around its pivot.
#pragma once

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec3 localPosition;
    Vec3 localRotation;  // Euler angles, degrees; only z turns a UI rectangle
    Vec3 localScale{1, 1, 1};

    // The rectangle in canvas space before rotation and scale (what children lay out in).
    Rect LayoutRect() const;
    // The four world corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    Vec2 WorldCenter() const;
    // Does the (rotated, scaled) rectangle contain the canvas point?
    bool ContainsPoint(Vec2 point) const;

    static void Describe(layout::ComponentFields& f);
};

// Canvas: the root of a UI tree; its rectangle is the reference resolution that the layout is made
// for. The hosts scale it to the screen.
class Canvas : public Component {
public:
    float referenceWidth = 1080;
    float referenceHeight = 1920;

    static void Describe(layout::ComponentFields& f);
};

}  // namespace engine
