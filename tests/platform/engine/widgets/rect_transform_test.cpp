// Laying out rectangles by anchors, size offset and pivot inside the parent; world corners with the
// object's own rotation and scale; and kept rectangles that follow every later change of themselves,
// their ancestors, the canvas and the hierarchy.
#include "platform/engine/widgets/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/scroll_view.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

struct CanvasScene {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::GameObject& root = scene.CreateRoot("Canvas");
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    RectTransform& rootRect = root.AddComponent<RectTransform>();

    RectTransform& Add(engine::GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                       Vec3 position = {}) {
        auto& rect = parent.AddChild("Box").AddComponent<RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(sizeDelta);
        rect.SetLocalPosition(position);
        return rect;
    }
};

TEST(RectTransform, LaysOutByAnchorsSizeOffsetAndPivotInsideTheParent) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta;
        Vec3 position;
        Rect expected;
    } cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {}, {490, 935, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {}, {20, 10, 1040, 1900}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {}, {0, 1720, 1080, 200}},
        {"bottom-left, moved", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {30, 40, 5}, {30, 40, 10, 10}},
        {"pivot at the top right", {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10, 0}, {970, 1810, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScene s;
        auto& rect = s.Add(s.root, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.position);
        EXPECT_EQ(rect.LayoutRect(), c.expected);
    }
}

TEST(RectTransform, WorldCornersTurnAndScaleAboutThePivotOnly) {
    CanvasScene s;
    auto& parent = s.Add(s.root, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 100}, {200, 150, 0});
    parent.SetLocalRotation({0, 0, 90});
    auto& child = s.Add(parent.Object(), {0, 0}, {0, 0}, {0, 0}, {20, 10}, {0, 0, 0});
    child.SetLocalScale({2, 3, 1});

    const auto turned = parent.GetWorldCorners();
    // A quarter turn about the centre (200, 150): bottom-left (100, 100) goes to (250, 50).
    EXPECT_NEAR(turned[0].x, 250, 1e-3);
    EXPECT_NEAR(turned[0].y, 50, 1e-3);
    EXPECT_NEAR(turned[2].x, 150, 1e-3);
    EXPECT_NEAR(turned[2].y, 250, 1e-3);
    EXPECT_TRUE(parent.ContainsPoint({240, 60}));
    EXPECT_FALSE(parent.ContainsPoint({110, 110})) << "inside before the turn, outside after it";

    // The parent's turn is not handed down: the child lays out in the parent's unturned rectangle and
    // scales about its own pivot, its bottom-left corner.
    const auto scaled = child.GetWorldCorners();
    EXPECT_EQ(scaled[0], (Vec3{100, 100, 0}));
    EXPECT_EQ(scaled[2], (Vec3{140, 130, 0}));
    EXPECT_EQ(child.WorldCenter(), (Vec2{120, 115}));
}

// Rectangles are kept between questions; each kind of change must reach the kept rectangles of the
// object and of everything under it, however deep, and leave another branch where it is.
TEST(RectTransform, KeptRectanglesFollowEveryChangeAboveThem) {
    struct Case {
        const char* name;
        void (*change)(CanvasScene&, RectTransform& middle);
        Rect leaf, sibling;
    } cases[] = {
        {"nothing changed", [](CanvasScene&, RectTransform&) {}, {40, 25, 20, 10}, {1070, 1910, 10, 10}},
        {"an ancestor moved",
         [](CanvasScene&, RectTransform& m) {
             m.SetLocalPosition({100, 0, 0});
         },
         {140, 25, 20, 10},
         {1070, 1910, 10, 10}},
        {"an ancestor resized",
         [](CanvasScene&, RectTransform& m) {
             m.SetSizeDelta({200, 200});
         },
         {90, 75, 20, 10},
         {1070, 1910, 10, 10}},
        {"an ancestor's anchors",
         [](CanvasScene&, RectTransform& m) {
             m.SetAnchors({0, 0}, {1, 1});
         },
         {580, 985, 20, 10},
         {1070, 1910, 10, 10}},
        {"an ancestor's pivot",
         [](CanvasScene&, RectTransform& m) {
             m.SetPivot({0.5f, 0.5f});
         },
         {-10, -25, 20, 10},
         {1070, 1910, 10, 10}},
        {"the canvas made wider",
         [](CanvasScene& s, RectTransform&) { s.canvas.SetReferenceWidth(2000); },
         {40, 25, 20, 10},
         {1990, 1910, 10, 10}},
        {"the canvas made shorter",
         [](CanvasScene& s, RectTransform&) { s.canvas.SetReferenceHeight(1000); },
         {40, 25, 20, 10},
         {1070, 990, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScene s;
        // middle: 100x100 at the canvas's bottom-left corner; inner fills it; leaf sits in inner's middle,
        // 20 lower; sibling is in the canvas's top-right corner.
        auto& middle = s.Add(s.root, {0, 0}, {0, 0}, {0, 0}, {100, 100});
        auto& inner = s.Add(middle.Object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        auto& leaf = s.Add(inner.Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 10}, {0, -20, 0});
        auto& sibling = s.Add(s.root, {1, 1}, {1, 1}, {1, 1}, {10, 10});
        ASSERT_EQ(leaf.LayoutRect(), (Rect{40, 25, 20, 10}));
        ASSERT_EQ(sibling.GetWorldCorners()[0], (Vec3{1070, 1910, 0}));
        c.change(s, middle);
        EXPECT_EQ(leaf.LayoutRect(), c.leaf);
        EXPECT_EQ(leaf.GetWorldCorners()[0], (Vec3{c.leaf.x, c.leaf.y, 0}));
        EXPECT_EQ(sibling.GetWorldCorners()[0], (Vec3{c.sibling.x, c.sibling.y, 0}));
    }
}

TEST(RectTransform, ARectangleAddedBetweenAnObjectAndItsLaidOutChildTakesPartAtOnce) {
    CanvasScene s;
    auto& holder = s.root.AddChild("Holder");  // no rectangle yet: the child lays out in the canvas
    auto& child = s.Add(holder, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    ASSERT_EQ(child.LayoutRect(), (Rect{0, 0, 1080, 1920}));

    auto& holderRect = holder.AddComponent<RectTransform>();
    holderRect.SetAnchors({0, 0}, {0, 0});
    holderRect.SetPivot({0, 0});
    holderRect.SetSizeDelta({300, 200});
    EXPECT_EQ(child.LayoutRect(), (Rect{0, 0, 300, 200}));
}

TEST(RectTransform, ScrollingMovesTheKeptRectanglesOfTheContent) {
    CanvasScene s;
    auto& view = s.Add(s.root, {0, 0}, {0, 0}, {0, 0}, {1080, 600});
    auto& content = s.Add(view.Object(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 1800});
    auto& entry = s.Add(content.Object(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 100});
    auto& scroll = view.Object().AddComponent<engine::ScrollView>();
    scroll.content = &content;
    scroll.SetVerticalNormalizedPosition(1);
    ASSERT_EQ(entry.LayoutRect(), (Rect{0, 500, 1080, 100})) << "the first entry at the top of the view";

    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_EQ(entry.LayoutRect(), (Rect{0, 1700, 1080, 100})) << "scrolled to the end, far above the view";
}

}  // namespace
