/*
 * Lays rectangles out lazily. Setters bump a shared counter, and the reading methods call Refresh,
 * which recomputes when its kept revision differs from that counter. Refresh asks the nearest
 * ancestor rectangle for its own layout, so one read brings the chain above it up to date first.
 * Hit tests reverse the same pivot, scale and rotation steps that produce the corners.
 */
#include "platform/engine/widgets/rect_transform.h"

#include <atomic>
#include <cmath>
#include <numbers>

#include "platform/engine/game_object.h"
#include "platform/engine/visual_revision.h"
#include "platform/layout/fields.h"

namespace engine {

namespace {

// Bumped by every change that can move a rectangle. One counter for the process: a change in one
// scene lays out the others again too, which costs a little and is never wrong. Starts above 0,
// which marks a rectangle never laid out.
std::atomic<std::uint64_t> layoutRevision{1};

// Ancestors without a rectangle are skipped, so a plain grouping object does not break the layout
// of what it holds.
Rect ParentRect(const GameObject& object) {
    for (GameObject* p = object.Parent(); p; p = p->Parent()) {
        if (auto* rect = p->Rect()) return rect->LayoutRect();
    }
    return {};
}

}  // namespace

// Relaxed order is enough for a number that is just compared for equality; it does not publish
// other data between threads.
void RectTransform::MarkLayoutsChanged() {
    layoutRevision.fetch_add(1, std::memory_order_relaxed);
    MarkVisualsChanged();
}

void RectTransform::Refresh() const {
    const std::uint64_t revision = layoutRevision.load(std::memory_order_relaxed);
    if (keptRevision_ == revision) return;
    // A canvas takes its reference size at the origin; its anchors, size offset and position are
    // not used, though pivot, scale and rotation still shape its corners.
    if (auto* canvas = Object().CanvasOf()) {
        layoutRect_ = {0, 0, canvas->ReferenceWidth(), canvas->ReferenceHeight()};
    } else {
        const Rect parent = ParentRect(Object());
        const Vec2 refMin{parent.x + parent.width * anchorMin_.x, parent.y + parent.height * anchorMin_.y};
        const Vec2 refMax{parent.x + parent.width * anchorMax_.x, parent.y + parent.height * anchorMax_.y};
        // The size offset is added to the span between the anchors. In a parent 1080 wide at x 0,
        // anchors 0 and 1 with an offset of -40 give width 1040, and with pivot 0.5 and position 0
        // the left edge is 540 - 520 = 20.
        const Vec2 size{refMax.x - refMin.x + sizeDelta_.x, refMax.y - refMin.y + sizeDelta_.y};
        const Vec2 refPoint{Lerp(refMin.x, refMax.x, pivot_.x), Lerp(refMin.y, refMax.y, pivot_.y)};
        const Vec2 pivotPos{refPoint.x + localPosition_.x, refPoint.y + localPosition_.y};
        layoutRect_ = {pivotPos.x - size.x * pivot_.x, pivotPos.y - size.y * pivot_.y, size.x, size.y};
    }
    const Rect& r = layoutRect_;
    const Vec2 p{r.x + r.width * pivot_.x, r.y + r.height * pivot_.y};
    const std::array<Vec2, 4> local{Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height},
                                    Vec2{r.x + r.width, r.y + r.height}, Vec2{r.x + r.width, r.y}};
    // An unturned rectangle gets exactly 1 and 0, so its corners pick up no trigonometric
    // rounding.
    const bool turned = localRotation_.z != 0;
    const float radians = localRotation_.z * std::numbers::pi_v<float> / 180.0f;
    const float c = turned ? std::cos(radians) : 1.0f, s = turned ? std::sin(radians) : 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        // Scale comes before rotation. With z at 90, an offset of (50, 0) from the pivot becomes
        // about (0, 50), a counter-clockwise turn.
        const float dx = (local[i].x - p.x) * localScale_.x, dy = (local[i].y - p.y) * localScale_.y;
        worldCorners_[i] = {p.x + dx * c - dy * s, p.y + dx * s + dy * c, localPosition_.z};
    }
    // Stores the revision read at the start, so a bump made during the work leaves this layout
    // stale and it is redone.
    keptRevision_ = revision;
}

Rect RectTransform::LayoutRect() const {
    Refresh();
    return layoutRect_;
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    Refresh();
    return worldCorners_;
}

// The midpoint of two opposite corners stays the centre under rotation and scale, wherever the
// pivot is.
Vec2 RectTransform::WorldCenter() const {
    Refresh();
    return {(worldCorners_[0].x + worldCorners_[2].x) / 2, (worldCorners_[0].y + worldCorners_[2].y) / 2};
}

bool RectTransform::ContainsPoint(Vec2 point) const {
    // Undo the rotation and scale around the pivot, then test the layout rectangle.
    const Rect r = LayoutRect();
    const Vec2 p{r.x + r.width * pivot_.x, r.y + r.height * pivot_.y};
    const float radians = -localRotation_.z * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float dx = point.x - p.x, dy = point.y - p.y;
    const float lx = dx * c - dy * s, ly = dx * s + dy * c;
    // A rectangle scaled to nothing contains no point, and this check keeps the division below
    // from a zero divisor.
    if (localScale_.x == 0 || localScale_.y == 0) return false;
    return r.Contains({p.x + lx / localScale_.x, p.y + ly / localScale_.y});
}

// Bound to the setters and not the fields, so values set through the table also invalidate kept
// layouts.
void RectTransform::Describe(layout::ComponentFields& f) {
    f.Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)
        .Property("localPosition", &RectTransform::LocalPosition, &RectTransform::SetLocalPosition)
        .Property("localRotation", &RectTransform::LocalRotation, &RectTransform::SetLocalRotation)
        .Property("localScale", &RectTransform::LocalScale, &RectTransform::SetLocalScale);
}

// The rectangles below the canvas derive from its size, so a real change marks layouts, while an
// equal value costs nothing.
void Canvas::SetReferenceWidth(float value) {
    if (referenceWidth_ == value) return;
    referenceWidth_ = value;
    RectTransform::MarkLayoutsChanged();
}

void Canvas::SetReferenceHeight(float value) {
    if (referenceHeight_ == value) return;
    referenceHeight_ = value;
    RectTransform::MarkLayoutsChanged();
}

void Canvas::Describe(layout::ComponentFields& f) {
    f.Property("referenceWidth", &Canvas::ReferenceWidth, &Canvas::SetReferenceWidth)
        .Property("referenceHeight", &Canvas::ReferenceHeight, &Canvas::SetReferenceHeight);
}

}  // namespace engine
