// The collider fit: width and height from the object's rectangle, depth and centre left alone.
#include "core/box_collider_size_fitter.h"

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/rect_transform.h"

namespace {

TEST(BoxColliderSizeFitter, GivesTheColliderTheRectanglesWidthAndHeightAndKeepsItsDepth) {
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    auto& canvas = scene.CreateRoot("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    auto& button = canvas.AddChild("Button");
    auto& rect = button.AddComponent<engine::RectTransform>();
    // The anchors span half the canvas in x, so the width is 0.5 * 1080 - 40 = 500. In y they
    // coincide, so the height is the 120 of the size delta whatever the canvas height.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0.5f, 0});
    rect.SetSizeDelta({-40, 120});
    auto& collider = button.AddComponent<engine::BoxCollider>();
    // The starting 1 by 1 differs from the expected size, and the depth of 7 from both, so a
    // missing fit or an overwritten depth would show.
    collider.size = {1, 1, 7};
    collider.center = {3, 4, 5};
    button.AddComponent<BoxColliderSizeFitter>();
    scene.Start();

    EXPECT_EQ(collider.size, (engine::Vec3{500, 120, 7})) << "half the 1080 canvas less 40, by 120";
    EXPECT_EQ(collider.center, (engine::Vec3{3, 4, 5}));
}

}  // namespace
