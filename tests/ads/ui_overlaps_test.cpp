// The two rectangle tests on world corners: strict comparisons, sizes that are not normalized, and the
// same answer for Overlaps with its arguments swapped.
#include "ads/ui_overlaps.h"

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/rect_transform.h"

namespace {

// A test rectangle given by its lower-left corner and size, with a turn in degrees about its
// centre. The zero default lets upright cases leave the fifth number out.
struct Box {
    float x, y, w, h;
    float rotation = 0;
};

struct Canvas {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::GameObject& root = scene.CreateRoot("Canvas");
    Canvas() {
        root.AddComponent<engine::RectTransform>();
        root.AddComponent<engine::Canvas>();
    }
    // A rectangle with its lower-left corner at (x, y) before rotation, turned about its centre.
    engine::RectTransform& Add(const Box& box) {
        auto& object = root.AddChild("Box");
        auto& rect = object.AddComponent<engine::RectTransform>();
        // With both anchors on the same point the parent's size adds nothing, so the size delta
        // set below is the box's own width and height.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta({box.w, box.h});
        // The pivot is the centre, so the position must be the centre too: {10, 0, 10, 10} is
        // placed at (15, 5).
        rect.SetLocalPosition({box.x + box.w / 2, box.y + box.h / 2, 0});
        rect.SetLocalRotation({0, 0, box.rotation});
        return rect;
    }
};

// In the rows turned by 180 degrees, corner 0 of the 10 by 10 box lands at (10, 10) and corner 2
// at (0, 0), counted from the box's lower-left corner before the turn. Its minimum is then 10 and
// its maximum 0, so a box from 2 to 6 reaches neither bound, while one from -5 to 15 passes both.
TEST(UIOverlaps, ComparesTheCornerRectanglesStrictly) {
    struct Case {
        const char* name;
        Box a, b;
        bool overlaps;
        bool fully;  // OverlapsFully(a, b)
    } cases[] = {
        {"side by side with a common edge", {0, 0, 10, 10}, {10, 0, 10, 10}, false, false},
        {"only a common corner", {0, 0, 10, 10}, {10, 10, 5, 5}, false, false},
        {"a tiny shared area", {0, 0, 10, 10}, {9.99f, 9.99f, 10, 10}, true, false},
        {"far apart", {0, 0, 10, 10}, {50, 50, 10, 10}, false, false},
        {"zero width strictly inside", {5, 2, 0, 4}, {0, 0, 10, 10}, true, true},
        {"zero width on the border", {0, 2, 0, 4}, {0, 0, 10, 10}, false, false},
        {"inside with one edge on the border", {0, 2, 5, 5}, {0, 0, 10, 10}, true, false},
        {"moved one unit inwards", {1, 2, 5, 5}, {0, 0, 10, 10}, true, true},
        {"containing the other", {0, 0, 10, 10}, {1, 1, 5, 5}, true, false},
        {"turned half round: a rectangle inside it", {0, 0, 10, 10, 180}, {2, 2, 4, 4}, false, false},
        {"turned half round: a rectangle around it", {0, 0, 10, 10, 180}, {-5, -5, 20, 20}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        auto& a = canvas.Add(c.a);
        auto& b = canvas.Add(c.b);
        EXPECT_EQ(UIOverlaps::Overlaps(a, b), c.overlaps);
        EXPECT_EQ(UIOverlaps::Overlaps(b, a), c.overlaps) << "swapped";
        // This question has a direction: is a strictly inside b? The row where a contains b
        // therefore overlaps but is not fully inside, and no swapped check is made.
        EXPECT_EQ(UIOverlaps::OverlapsFully(a, b), c.fully);
    }
}

TEST(UIOverlaps, ATurnedRectangleKeepsItsNegativeSize) {
    Canvas canvas;
    auto& turned = canvas.Add({0, 0, 10, 10, 180});
    const auto corners = turned.GetWorldCorners();
    EXPECT_GT(corners[0].x, corners[2].x) << "corner 2 lies left of corner 0";
    EXPECT_GT(corners[0].y, corners[2].y);
    auto& inside = canvas.Add({1, 1, 8, 8});
    EXPECT_FALSE(UIOverlaps::Overlaps(turned, inside))
        << "not normalized, so an area inside it does not overlap";
}

}  // namespace
