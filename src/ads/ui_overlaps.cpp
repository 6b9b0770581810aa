/*
 * Reduces each transform to a corner-and-size rectangle taken from world corners 0 and 2, then
 * compares rectangles axis by axis. Both Overlaps overloads end in the same comparison, so a
 * rectangle taken earlier with WorldRect gives the same answer while its transform stays put.
 * OverlapsFully repeats that comparison for the whole rectangle and its edges, and no state is
 * kept between calls.
 */
#include "ads/ui_overlaps.h"

#include <array>

#include "platform/engine/math.h"
#include "platform/engine/widgets/rect_transform.h"

namespace {

using Corners = std::array<engine::Vec3, 4>;

engine::Rect RectOf(const Corners& corners) {
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

bool Overlap(const engine::Rect& p, const engine::Rect& q) {
    return p.Max().x > q.Min().x && p.Min().x < q.Max().x && p.Max().y > q.Min().y && p.Min().y < q.Max().y;
}

}  // namespace

bool UIOverlaps::Overlaps(const engine::RectTransform& rectTransform1,
                          const engine::RectTransform& rectTransform2) {
    return Overlap(WorldRect(rectTransform1), WorldRect(rectTransform2));
}

bool UIOverlaps::Overlaps(const engine::Rect& rect1, const engine::Rect& rect2) {
    return Overlap(rect1, rect2);
}

engine::Rect UIOverlaps::WorldRect(const engine::RectTransform& rectTransform) {
    return RectOf(rectTransform.GetWorldCorners());
}

bool UIOverlaps::OverlapsFully(const engine::RectTransform& rectTransform1,
                               const engine::RectTransform& rectTransform2) {
    Corners corners = rectTransform1.GetWorldCorners();
    const float x0 = corners[0].x, y0 = corners[0].y, x2 = corners[2].x, y2 = corners[2].y;
    const float w = x2 - x0, h = y2 - y0;
    // An edge has no thickness, so it passes only strictly inside b: with y from 0 to 10 against b
    // from -1 to 10, the top edge fails because 10 < 10 is false.
    const std::array<engine::Rect, 5> parts = {
        engine::Rect{x0, y0, w, h},  // the whole rectangle
        engine::Rect{x0, y0, w, 0},  // bottom edge
        engine::Rect{x0, y0, 0, h},  // left edge
        engine::Rect{x0, y2, w, 0},  // top edge
        engine::Rect{x2, y0, 0, h},  // right edge
    };
    corners = rectTransform2.GetWorldCorners();
    const engine::Rect b = RectOf(corners);
    for (const auto& part : parts)
        if (!Overlap(part, b)) return false;
    return true;
}
