// The safe-area fit: anchors from the safe area as fractions of the screen, offsets untouched, once.
#include "core/safe_zone_fitter.h"

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/screen/screen.h"

namespace {

TEST(SafeZoneFitter, FitsTheAnchorsToTheSafeAreaWhenCreatedAndOnlyThen) {
    struct Case {
        const char* name;
        engine::Rect safeArea;
        engine::Vec2 anchorMin, anchorMax;
    } cases[] = {
        {"the whole screen", {0, 0, 1000, 2000}, {0, 0}, {1, 1}},
        {"a notch at the top and a bar at the bottom", {0, 100, 1000, 1800}, {0, 0.05f}, {1, 0.95f}},
        {"cut-outs at the sides", {50, 0, 900, 2000}, {0.05f, 0}, {0.95f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The anchors are the safe area's edges divided by the screen size. In the notch case the
        // area runs from y 100 to 100 + 1800 = 1900 on a screen 2000 high, so the anchors are 100
        // / 2000 = 0.05 and 1900 / 2000 = 0.95.
        platform::FixedScreen screen({1000, 2000, 400, c.safeArea});
        engine::VirtualClock clock;
        engine::Scene scene(clock);
        // The scene keeps only a pointer, so the screen is declared before it and outlives it.
        scene.Platform().screen = &screen;
        auto& object = scene.CreateRoot("SafeArea");
        auto& rect = object.AddComponent<engine::RectTransform>();
        // The size and position are not zero, so a fit that cleared them would be caught below.
        rect.SetSizeDelta({-20, -30});
        rect.SetLocalPosition({5, 6, 0});
        object.AddComponent<SafeZoneFitter>();
        scene.Start();

        EXPECT_FLOAT_EQ(rect.AnchorMin().x, c.anchorMin.x);
        EXPECT_FLOAT_EQ(rect.AnchorMin().y, c.anchorMin.y);
        EXPECT_FLOAT_EQ(rect.AnchorMax().x, c.anchorMax.x);
        EXPECT_FLOAT_EQ(rect.AnchorMax().y, c.anchorMax.y);
        EXPECT_EQ(rect.SizeDelta(), (engine::Vec2{-20, -30}));
        EXPECT_EQ(rect.LocalPosition(), (engine::Vec3{5, 6, 0}));

        // This area would give a maximum anchor of 500 / 1000 = 0.5, which no case expects, so a
        // second fit during the frame would show.
        screen.Settings().safeArea = {0, 0, 500, 500};
        scene.RunFrame();
        EXPECT_FLOAT_EQ(rect.AnchorMax().x, c.anchorMax.x) << "a later change is not followed";
    }
}

}  // namespace
