// UIOverlaps: two stateless tests on pairs of UI rectangles in world space, on the axis-aligned
// rectangle spanned by a transform's world corners 0 and 2. Both compare strictly, so rectangles that
// only share an edge or a corner do not overlap. A turned rectangle keeps its negative size: it is
// not normalized.
#pragma once

#include "platform/engine/math.h"

namespace engine {
class RectTransform;
}

class UIOverlaps {
public:
    UIOverlaps() = delete;

    // Whether the two rectangles share any area.
    static bool Overlaps(const engine::RectTransform& rectTransform1,
                         const engine::RectTransform& rectTransform2);
    // The same test on rectangles taken once with WorldRect, for a caller that tests one against many.
    static bool Overlaps(const engine::Rect& rect1, const engine::Rect& rect2);
    // The rectangle spanned by the transform's world corners 0 and 2, as the tests above see it.
    static engine::Rect WorldRect(const engine::RectTransform& rectTransform);
    // Whether the first rectangle and each of its four edges overlap the second (for non-negative sizes:
    // the second contains the first strictly on all four sides).
    static bool OverlapsFully(const engine::RectTransform& rectTransform1,
                              const engine::RectTransform& rectTransform2);
};
