// RectTransform: a UI object's rectangle, laid out inside its parent's rectangle by anchors, a size
// offset and a pivot, as phone UI toolkits do. Canvas units, origin at the bottom left, y up.
// The local position is the pivot's offset from the anchors' reference point (z is kept, not used for
// layout). World corners are bottom-left, top-left, top-right, bottom-right, with the object's own
// rotation (z, degrees) and scale applied around its pivot.
// Laid-out rectangles are kept until any rectangle, canvas or hierarchy of the process changes, so the
// settings are reached through setters: a write that bypassed them would leave stale rectangles.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class RectTransform : public Component {
public:
    Kept KeptAs() const override { return Kept::Rect; }
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec3 LocalPosition() const { return localPosition_; }
    Vec3 LocalRotation() const { return localRotation_; }  // Euler angles, degrees; only z turns it
    Vec3 LocalScale() const { return localScale_; }

    void SetAnchorMin(Vec2 value) { Set(anchorMin_, value); }
    void SetAnchorMax(Vec2 value) { Set(anchorMax_, value); }
    void SetAnchors(Vec2 min, Vec2 max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    void SetPivot(Vec2 value) { Set(pivot_, value); }
    void SetSizeDelta(Vec2 value) { Set(sizeDelta_, value); }
    void SetLocalPosition(Vec3 value) { Set(localPosition_, value); }
    void SetLocalRotation(Vec3 value) { Set(localRotation_, value); }
    void SetLocalScale(Vec3 value) { Set(localScale_, value); }

    // The rectangle in canvas space before rotation and scale (what children lay out in).
    Rect LayoutRect() const;
    // The four world corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    Vec2 WorldCenter() const;
    // Does the (rotated, scaled) rectangle contain the canvas point?
    bool ContainsPoint(Vec2 point) const;

    // Every kept rectangle is laid out again when next asked for (a canvas or the hierarchy changed).
    static void MarkLayoutsChanged();

    static void Describe(layout::ComponentFields& f);

private:
    template <class V>
    void Set(V& field, V value) {
        if (field == value) return;
        field = value;
        MarkLayoutsChanged();
    }
    void Refresh() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec3 localPosition_;
    Vec3 localRotation_;
    Vec3 localScale_{1, 1, 1};

    // What Refresh laid out, and the layout revision it was laid out at (0: never).
    mutable std::uint64_t keptRevision_ = 0;
    mutable Rect layoutRect_;
    mutable std::array<Vec3, 4> worldCorners_{};
};

// Canvas: the root of a UI tree; its rectangle is the reference resolution that the layout is made
// for. The hosts scale it to the screen.
class Canvas : public Component {
public:
    Kept KeptAs() const override { return Kept::Canvas; }
    float ReferenceWidth() const { return referenceWidth_; }
    float ReferenceHeight() const { return referenceHeight_; }
    void SetReferenceWidth(float value);
    void SetReferenceHeight(float value);

    static void Describe(layout::ComponentFields& f);

private:
    float referenceWidth_ = 1080;
    float referenceHeight_ = 1920;
};

}  // namespace engine
