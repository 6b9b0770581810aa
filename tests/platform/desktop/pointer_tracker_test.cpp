/*
 * Turns presses, motions and wheel steps into engine pointer events, and checks both the events
 * themselves and what they do to a real list. The first tests look at the phases, positions and
 * scroll amounts the tracker returns. The fixture's tests queue those events in a scene holding
 * one scroll view with a button as its entry, run a frame, and read the scroll position, the
 * clicks and the button's look.
 */
#include "platform/desktop/pointer_tracker.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"

namespace desktop {
namespace {

using engine::PointerPhase;

// Keeps only the phases, in order, so that a test can compare a whole sequence at once.
std::vector<PointerPhase> Phases(const std::vector<engine::PointerEvent>& events) {
    std::vector<PointerPhase> phases;
    for (const auto& e : events) phases.push_back(e.phase);
    return phases;
}

// The pointer moves by 10 and 12, about 15.6 units in all, which stays below the threshold of 24.
TEST(PointerTracker, ReleaseNearThePressIsATap) {
    PointerTracker tracker(24);
    EXPECT_EQ(Phases(tracker.Press({100, 100})), std::vector<PointerPhase>{PointerPhase::Down});
    EXPECT_EQ(Phases(tracker.Motion({110, 112})), std::vector<PointerPhase>{PointerPhase::Move});
    auto release = tracker.Release({110, 112});
    // The order matters here: the tap comes before the up, in the same batch.
    ASSERT_EQ(Phases(release), (std::vector<PointerPhase>{PointerPhase::Tap, PointerPhase::Up}));
    EXPECT_EQ(release[0].position, (engine::Vec2{110, 112}));
    EXPECT_FALSE(tracker.Pressed());
}

TEST(PointerTracker, DragScrollsFromWhereItBeganAndEndsWithoutATap) {
    PointerTracker tracker(24);
    tracker.Press({500, 800});
    // Past the threshold: the press is no longer held on a button, and the content follows the
    // whole way from the press.
    auto start = tracker.Motion({500, 840});
    ASSERT_EQ(Phases(start),
              (std::vector<PointerPhase>{PointerPhase::Move, PointerPhase::Up, PointerPhase::Scroll}));
    // A scroll carries the position of the press, not of the pointer, so the view under the press
    // keeps receiving it when the pointer wanders off.
    EXPECT_EQ(start[2].position, (engine::Vec2{500, 800}));
    EXPECT_FLOAT_EQ(start[2].scroll.y, 40);
    auto more = tracker.Motion({520, 830});
    ASSERT_EQ(Phases(more), (std::vector<PointerPhase>{PointerPhase::Move, PointerPhase::Scroll}));
    // Once dragging, each scroll is the step since the last motion: 830 - 840 = -10.
    EXPECT_FLOAT_EQ(more[1].scroll.y, -10);
    EXPECT_EQ(more[1].position, (engine::Vec2{500, 800}));
    EXPECT_EQ(Phases(tracker.Release({520, 830})), std::vector<PointerPhase>{PointerPhase::Up});
}

TEST(PointerTracker, NothingHappensWithoutAPress) {
    PointerTracker tracker;
    EXPECT_TRUE(tracker.Motion({1, 1}).empty());
    EXPECT_TRUE(tracker.Release({1, 1}).empty());
    tracker.Press({1, 1});
    // Cancel forgets the press, so the release after it yields neither a tap nor an up.
    tracker.Cancel();
    EXPECT_TRUE(tracker.Release({1, 1}).empty());
}

// A list in a scroll view, as the mod list is: the tracker's events go through the real event system.
class PointerOnList : public ::testing::Test {
protected:
    PointerOnList() {
        auto& canvas = scene.CreateRoot("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        auto& view = canvas.AddChild("List");
        auto& viewRect = view.AddComponent<engine::RectTransform>();
        viewRect.SetSizeDelta({1080, 600});
        view.AddComponent<engine::Image>();
        scroll = &view.AddComponent<engine::ScrollView>();
        auto& content = view.AddChild("Content");
        auto& contentRect = content.AddComponent<engine::RectTransform>();
        contentRect.SetAnchorMin({0, 1});
        contentRect.SetAnchorMax({1, 1});
        // The anchors stretch the content over the view's width and the height is fixed at 1800.
        // With a view 600 high, 1200 units are left to scroll.
        contentRect.SetSizeDelta({0, 1800});
        scroll->content = &contentRect;
        auto& entry = content.AddChild("Entry");
        auto& entryRect = entry.AddComponent<engine::RectTransform>();
        // The entry fills the whole content, so a press anywhere on the list lands on the button,
        // whatever the scroll position.
        entryRect.SetAnchorMin({0, 0});
        entryRect.SetAnchorMax({1, 1});
        entryRect.SetSizeDelta({0, 0});
        entry.AddComponent<engine::Image>();
        entry.AddComponent<engine::Button>().onClick.AddListener([this] { ++clicks; });
        engine::EventSystem::Attach(scene);
        scene.Start();
        // One frame runs before any input, so the tests start from a scene that is already up.
        scene.RunFrame();
    }

    // Everything from one tracker call is queued before the frame runs, so the scene handles it
    // within a single frame, in the tracker's order.
    void Deliver(const std::vector<engine::PointerEvent>& events) {
        for (const auto& e : events) scene.GetInput().QueuePointer(e);
        scene.RunFrame();
    }

    // Must stay above the scene, which is built from it: members are made in this order and
    // destroyed in reverse.
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::ScrollView* scroll = nullptr;
    int clicks = 0;
};

TEST_F(PointerOnList, DraggingUpShowsWhatLiesFurtherDownAndClicksNothing) {
    PointerTracker tracker(24);
    const float start = scroll->VerticalNormalizedPosition();
    Deliver(tracker.Press({540, 900}));
    // This first motion of 100 passes the threshold and scrolls by all of it; the next adds
    // another 100, which makes the 200 checked below.
    Deliver(tracker.Motion({540, 1000}));
    Deliver(tracker.Motion({540, 1100}));
    Deliver(tracker.Release({540, 1100}));
    // 200 canvas units of a 1200-unit scrollable height.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), start - 200.0f / 1200.0f, 1e-4);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PointerOnList, WheelTowardsTheUserScrollsDownAndATapClicks) {
    PointerTracker tracker(24, 120);
    // The tracker's second argument is the distance of one wheel step: 120 of 1200 units takes the
    // position from 1 to 0.9. Wheel returns a single event, hence the braces.
    Deliver({tracker.Wheel({540, 960}, -1)});
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 120.0f / 1200.0f, 1e-4);
    Deliver({tracker.Wheel({540, 960}, 1)});
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);
    Deliver(tracker.Press({540, 960}));
    // About 7 units from the press, so still a tap.
    Deliver(tracker.Release({545, 955}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerOnList, APressedButtonLooksPressedUntilTheReleaseEvenSwitchedOffOrDestroyed) {
    PointerTracker tracker(24);
    // Both references are good only until the entry is destroyed below; after that the test reads
    // nothing but the click count.
    engine::GameObject& entry = *scene.Find("Canvas/Entry");
    auto& button = *entry.GetComponent<engine::Button>();
    Deliver(tracker.Press({540, 960}));
    EXPECT_TRUE(button.Pressed());
    Deliver(tracker.Release({540, 960}));
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks, 1);

    // Switched off while held: its look is let go at the release all the same, as it would show
    // pressed when switched on again.
    Deliver(tracker.Press({540, 960}));
    entry.SetActive(false);
    Deliver(tracker.Release({540, 960}));
    EXPECT_FALSE(button.Pressed());
    entry.SetActive(true);

    // Destroyed while held: the release lets go of nothing (the address sanitizer build would see a
    // look at the freed button).
    Deliver(tracker.Press({540, 960}));
    EXPECT_TRUE(button.Pressed());
    scene.Destroy(entry);
    Deliver(tracker.Release({540, 960}));
    // Still the one click from the first release: neither the switched-off nor the destroyed
    // button was clicked.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace desktop
