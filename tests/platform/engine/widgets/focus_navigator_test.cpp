/*
 * Drives keyboard focus through a real scene: a fixture builds a phone-sized page, a derived one
 * swaps in a long text page, and the tests queue keys or taps, run a frame and compare names. A
 * key goes through the scene's input to the attached navigator, which moves the focus, scrolls a
 * view or clicks a widget. Clicks end up in one shared log, so a test can tell moving from
 * pressing. Changes to the scene's objects are mostly followed by a frame, since giving the focus
 * to a pop-up or back to a page happens while a frame runs.
 */
#include "platform/engine/widgets/focus_navigator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/first_focus.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/modal_focus.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"

namespace engine {
namespace {

// A page of a phone canvas (1080 x 1920, origin at the centre for the positions below): a header
// row, a column, a row of two, a toggle and a list of eight in a viewport that shows two; and a
// pop-up root drawn over it all, switched off.
class FocusOnPage : public ::testing::Test {
protected:
    // The scene is built before the navigator is attached and the scene started, and one frame
    // runs, so a test body begins on a started page with the pop-up switched off and nothing
    // focused.
    FocusOnPage() {
        auto& page = Root("Page");
        Widget(page, "Back", {-400, 850}, {200, 120});
        Widget(page, "Close", {420, 860}, {120, 120});
        Widget(page, "A", {0, 500}, {600, 150});
        Widget(page, "B", {0, 300}, {600, 150});
        Widget(page, "Left", {-250, 100}, {400, 150});
        Widget(page, "Right", {250, 100}, {400, 150});
        auto& toggle = Widget(page, "Toggle", {0, -100}, {160, 120}, false);
        toggle.AddComponent<Toggle>().isOn = false;

        auto& list = page.AddChild("List");
        auto& listRect = list.AddComponent<RectTransform>();
        listRect.SetSizeDelta({1080, 400});
        listRect.SetLocalPosition({0, -500, 0});
        list.AddComponent<Image>();
        scroll = &list.AddComponent<ScrollView>();
        auto& content = list.AddChild("Content");
        auto& contentRect = content.AddComponent<RectTransform>();
        // The content hangs from the top edge of the list and stretches to its width. It is 1600
        // high in a view of 400, so 1200 can be scrolled: a normalized position of 1 is the top, 0
        // the bottom.
        contentRect.SetAnchors({0, 1}, {1, 1});
        contentRect.SetSizeDelta({0, 1600});
        scroll->content = &contentRect;
        for (int i = 0; i < 8; ++i) {
            // Entries are 200 apart and 180 high, which leaves gaps of 20. E0 is centred 100 below
            // the content's top and E7 1500 below it, so E7 ends at 1590 of 1600.
            auto& entry = Widget(content, "E" + std::to_string(i), {0, -100.0f - 200.0f * i}, {900, 180});
            entry.Rect()->SetAnchors({0.5f, 1}, {0.5f, 1});
        }

        popup = &Root("Popup");
        auto& dim = popup->AddChild("Dim");
        // Anchored corner to corner with no extra size, the dim fills the canvas. Its image is
        // what puts the page's widgets out of reach, also where neither pop-up button lies over
        // them.
        auto& dimRect = dim.AddComponent<RectTransform>();
        dimRect.SetAnchors({0, 0}, {1, 1});
        dimRect.SetSizeDelta({0, 0});
        dim.AddComponent<Image>();
        Widget(*popup, "Ok", {200, 0}, {300, 150});
        Widget(*popup, "Cancel", {-200, 0}, {300, 150});
        popup->SetActive(false);

        focus.Attach(scene);
        scene.Start();
        scene.RunFrame();
    }

    GameObject& Root(const std::string& name) {
        auto& root = scene.CreateRoot(name);
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>();
        return root;
    }

    // Builds a tappable image. With button false the caller adds its own control, as for the
    // toggle. The click listener copies the name, because the argument may be a temporary such as
    // "E" plus a number, and logs that name alone: widgets of the same name under different roots
    // look alike in the log.
    GameObject& Widget(GameObject& parent, const std::string& name, Vec2 position, Vec2 size,
                       bool button = true) {
        auto& object = parent.AddChild(name);
        auto& rect = object.AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetLocalPosition({position.x, position.y, 0});
        object.AddComponent<Image>();
        if (button)
            object.AddComponent<Button>().onClick.AddListener([this, name] { clicked.push_back(name); });
        return object;
    }

    // The result of the lookup is dereferenced unchecked, so the path must exist. Switched-off
    // objects have to be found too: tests switch Page back on through this.
    GameObject& Get(const std::string& path) { return *scene.Find(path); }

    // Queues one key and runs the frame that handles it, so the caller can check the outcome at
    // once.
    void Press(NavKey key) {
        scene.GetInput().QueueKey(key);
        scene.RunFrame();
    }

    // Asks the navigator afresh, so a focused widget that has just stopped taking taps already
    // reads as "none" before another frame runs.
    std::string FocusedName() {
        GameObject* focused = focus.Focused(scene);
        return focused ? focused->Name() : "none";
    }

    // Candidates are worked out from the scene as it stands at the call, so a test may switch
    // something and list them again without running a frame.
    std::vector<std::string> CandidateNames() {
        std::vector<std::string> names;
        for (Component* c : FocusNavigator::Candidates(scene)) names.push_back(c->Object().Name());
        return names;
    }

    // Declared before the scene because the scene is initialised from it: members are built in
    // this order and destroyed in reverse.
    VirtualClock clock;
    Scene scene{clock};
    FocusNavigator focus;
    // Both pointers are borrowed from objects in the scene. A test that destroys the pop-up must
    // not use its pointer afterwards.
    ScrollView* scroll = nullptr;
    GameObject* popup = nullptr;
    std::vector<std::string> clicked;
};

using Names = std::vector<std::string>;

// Back and Close form one row though their centres are 10 apart in height (850 and 860). Sorting
// by exact height would put Close first; the row is read from the left, so Back at -400 precedes
// Close at 420.
TEST_F(FocusOnPage, ReadingOrderIsRowsFromTheTopEachFromTheLeftWithListEntriesOutOfView) {
    EXPECT_EQ(CandidateNames(), (Names{"Back", "Close", "A", "B", "Left", "Right", "Toggle", "E0", "E1", "E2",
                                       "E3", "E4", "E5", "E6", "E7"}));
}

TEST_F(FocusOnPage, AShownPageHasNoFocusAndAnyFirstKeyFocusesItsFirstWidget) {
    for (NavKey key : {NavKey::Next, NavKey::Previous, NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right,
                       NavKey::Activate}) {
        // The previous round left the focus on Back; without clearing it, the next key would act
        // on Back instead of bringing the focus. Previous has to land on Back as well, not on the
        // last widget.
        focus.Clear();
        EXPECT_EQ(FocusedName(), "none");
        Press(key);
        EXPECT_EQ(FocusedName(), "Back") << "key " << static_cast<int>(key);
    }
    EXPECT_TRUE(clicked.empty()) << "the key that brings the focus does not press the widget too";
}

TEST_F(FocusOnPage, TabAndShiftTabGoThroughEveryWidgetAndWrap) {
    Press(NavKey::Next);
    Names seen;
    // Fifteen widgets are read in sixteen rounds, so the wrap shows as a second Back. The name is
    // taken before the key is pressed, hence the last press moves on to Close.
    for (int i = 0; i < 16; ++i) {
        seen.push_back(FocusedName());
        Press(NavKey::Next);
    }
    EXPECT_EQ(seen, (Names{"Back", "Close", "A", "B", "Left", "Right", "Toggle", "E0", "E1", "E2", "E3", "E4",
                           "E5", "E6", "E7", "Back"}));
    // Now on Close; going back wraps from the first to the last.
    Press(NavKey::Previous);
    Press(NavKey::Previous);
    EXPECT_EQ(FocusedName(), "E7");
}

TEST_F(FocusOnPage, ArrowsMoveToTheNearestRowAndAlongTheRow) {
    struct Step {
        NavKey key;
        const char* expected;
    };
    // The steps are one continuous walk: each starts where the one before it ended, so adding or
    // reordering a step shifts what the later ones should expect.
    const Step steps[] = {
        {NavKey::Down, "Back"},    // brings the focus
        {NavKey::Left, "Back"},    // nothing before the first
        {NavKey::Right, "Close"},  // same row
        {NavKey::Up, "Close"},     // no row above
        {NavKey::Down, "A"},       // the only widget of the next row
        {NavKey::Down, "B"},
        {NavKey::Down, "Left"},  // Left and Right are as near: the first of the row
        {NavKey::Right, "Right"},
        {NavKey::Up, "B"},
        {NavKey::Down, "Left"},
        {NavKey::Left, "B"},  // the start of a row goes back to the widget before it
        {NavKey::Down, "Left"},
        {NavKey::Right, "Right"},
        {NavKey::Right, "Toggle"},  // the end of a row goes on to the next widget
        {NavKey::Left, "Right"},
    };
    for (const auto& step : steps) {
        Press(step.key);
        EXPECT_EQ(FocusedName(), step.expected) << "after key " << static_cast<int>(step.key);
    }
}

// The first Next brings the focus to Back and the second moves it to Close. Activating clicks once
// and leaves the focus there, so the key can be used again, as the toggle shows by flipping on and
// then off.
TEST_F(FocusOnPage, EnterPressesTheFocusedButtonAndFlipsTheFocusedToggle) {
    Press(NavKey::Next);
    Press(NavKey::Next);
    Press(NavKey::Activate);
    EXPECT_EQ(clicked, (Names{"Close"}));
    EXPECT_EQ(FocusedName(), "Close");

    auto* toggle = Get("Page/Toggle").GetComponent<Toggle>();
    while (FocusedName() != "Toggle") Press(NavKey::Next);
    Press(NavKey::Activate);
    EXPECT_TRUE(toggle->isOn);
    Press(NavKey::Activate);
    EXPECT_FALSE(toggle->isOn);
}

TEST_F(FocusOnPage, TheListScrollsToKeepTheFocusedEntryInView) {
    // Judges an entry by its centre: the raycast there returns the entry when the viewport does
    // not cut that point off and nothing else takes the hit. It does not prove that the whole
    // entry shows.
    auto inView = [&](const std::string& name) {
        GameObject& entry = Get("Page/List/Content/" + name);
        return EventSystem::Raycast(scene, entry.Rect()->WorldCenter()) == &entry;
    };
    ASSERT_TRUE(inView("E0"));
    // At the top the view shows the first 400 of the content. The centre of E3 lies 700 down, so
    // it is out of view.
    ASSERT_FALSE(inView("E3"));
    while (FocusedName() != "E0") Press(NavKey::Next);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1) << "an entry in view moves nothing";
    for (const char* name : {"E1", "E2", "E3", "E4", "E5", "E6", "E7"}) {
        Press(NavKey::Down);
        ASSERT_EQ(FocusedName(), name);
        EXPECT_TRUE(inView(name)) << name << " at " << scroll->VerticalNormalizedPosition();
    }
    // Bringing just E7's own rectangle into view would stop 10 short of the end, at 10/1200.
    // Exactly 0 means the margin below the last entry is scrolled in as well; going back up to E0
    // asks the same of the top.
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    Press(NavKey::Next);  // wraps to the top of the page; the list stays where it is
    EXPECT_EQ(FocusedName(), "Back");
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    // From Back, Previous wraps to E7, and Up then reaches E6. The list is still at its bottom,
    // showing 1200 to 1600, and E6 at 1210 to 1390 is already inside.
    Press(NavKey::Previous);
    Press(NavKey::Up);
    EXPECT_EQ(FocusedName(), "E6");
    EXPECT_TRUE(inView("E6"));
    while (FocusedName() != "E0") Press(NavKey::Up);
    EXPECT_TRUE(inView("E0"));
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
}

// A help page: a close button above a long text in a scroll view, and a button below the text.
class FocusOnTextPage : public FocusOnPage {
protected:
    // The base constructor has already built and started the first page, so that page is switched
    // off here. Close and Ok now exist twice by name, and a bare name is clear only while the
    // other root stays off.
    FocusOnTextPage() {
        Get("Page").SetActive(false);
        auto& page = Root("Help");
        Widget(page, "Close", {420, 860}, {120, 120});
        Widget(page, "Policy", {0, -850}, {600, 150});
        auto& text = page.AddChild("Text");
        auto& rect = text.AddComponent<RectTransform>();
        rect.SetSizeDelta({1000, 1400});
        text.AddComponent<Image>();
        view = &text.AddComponent<ScrollView>();
        auto& content = text.AddChild("Content");
        auto& contentRect = content.AddComponent<RectTransform>();
        contentRect.SetAnchors({0, 1}, {1, 1});
        contentRect.SetSizeDelta({0, 3500});  // 2100 more than the view shows: eight steps of 280
        view->content = &contentRect;
        // Starts the text at its top, so that the steps counted by the tests begin from 1.
        view->SetVerticalNormalizedPosition(1);

        cover = &Root("Cover");  // drawn over the help page
        auto& dim = cover->AddChild("Dim");
        auto& dimRect = dim.AddComponent<RectTransform>();
        dimRect.SetAnchors({0, 0}, {1, 1});
        dimRect.SetSizeDelta({0, 0});
        dim.AddComponent<Image>();
        // Centred at 860, the button ends at 785, above the text's top edge at 700. Down from it
        // therefore points at the text, which would scroll if the cover did not lie over it.
        Widget(*cover, "Ok", {0, 860}, {300, 150});  // above the text, which it covers
        cover->SetActive(false);
        scene.RunFrame();
    }
    ScrollView* view = nullptr;
    GameObject* cover = nullptr;
};

TEST_F(FocusOnTextPage, ArrowsScrollTheTextOnTheWayToTheNextWidgetThenMoveOn) {
    Press(NavKey::Down);
    ASSERT_EQ(FocusedName(), "Close");
    std::vector<float> positions;
    // The text overflows by 2100 and a step is 280, a fifth of 1400. Seven steps scroll 1960, the
    // eighth the remaining 140, and the ninth press moves the focus. The limit of 20 ends the loop
    // if the focus gets stuck on Close.
    while (FocusedName() == "Close" && positions.size() < 20) {
        Press(NavKey::Down);
        positions.push_back(view->VerticalNormalizedPosition());
    }
    EXPECT_EQ(FocusedName(), "Policy") << "once the text is at its end the focus moves on";
    ASSERT_EQ(positions.size(), 9u) << "eight steps of a fifth of the view, then the move";
    EXPECT_NEAR(positions[0], 1 - 280.0f / 2100, 1e-4);
    EXPECT_FLOAT_EQ(positions[7], 0);

    Press(NavKey::Down);  // nothing below the last widget, and the text is at its end
    EXPECT_EQ(FocusedName(), "Policy");
    Press(NavKey::Up);
    EXPECT_EQ(FocusedName(), "Policy") << "going up scrolls the text back first";
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 280.0f / 2100, 1e-4);
    while (FocusedName() == "Policy" && view->VerticalNormalizedPosition() < 1) Press(NavKey::Up);
    // The loop stops once the text is back at its top with the focus still on Policy, so this
    // further press is the one that moves to Close.
    Press(NavKey::Up);
    EXPECT_EQ(FocusedName(), "Close");
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1);
    EXPECT_TRUE(clicked.empty());
}

// Tab passes the text by without scrolling it. Under the cover two Downs end on Ok, the only
// widget there, and the text keeps its position although it lies below Ok.
TEST_F(FocusOnTextPage, TextUnderAPopUpAndTabsLeaveTheTextWhereItIs) {
    Press(NavKey::Next);
    Press(NavKey::Next);
    EXPECT_EQ(FocusedName(), "Policy") << "Tab goes from widget to widget";
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1);
    cover->SetActive(true);
    Press(NavKey::Down);
    Press(NavKey::Down);
    EXPECT_EQ(FocusedName(), "Ok");
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1) << "the pop-up covers the text";
}

TEST_F(FocusOnPage, APopUpTakesTheFocusKeepsItInsideAndGivesItBackWhenItCloses) {
    Press(NavKey::Next);
    Press(NavKey::Next);
    ASSERT_EQ(FocusedName(), "Close");
    popup->SetActive(true);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "Cancel") << "the pop-up over the focus gives its first widget the focus";
    EXPECT_EQ(CandidateNames(), (Names{"Cancel", "Ok"}));
    Names seen;
    // Starting on Cancel, the arrows stop at the ends: Down has no row to go to, and a second
    // Right stays on Ok. Tab wraps instead, from Ok to Cancel. None of the keys leaves the pop-up
    // for the page beneath.
    for (NavKey key : {NavKey::Down, NavKey::Right, NavKey::Right, NavKey::Down, NavKey::Next, NavKey::Next,
                       NavKey::Previous, NavKey::Up}) {
        Press(key);
        seen.push_back(FocusedName());
    }
    EXPECT_EQ(seen, (Names{"Cancel", "Ok", "Ok", "Ok", "Cancel", "Ok", "Cancel", "Cancel"}));
    Press(NavKey::Activate);
    EXPECT_EQ(clicked, (Names{"Cancel"}));

    popup->SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "Close") << "the page shown again has its focus back, with no key";
    // The focus given back is a working one: Next goes on from Close to A instead of starting the
    // page over at Back.
    Press(NavKey::Next);
    EXPECT_EQ(FocusedName(), "A");

    popup->SetActive(true);  // shown afresh: its first widget, not the one pressed last time
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "Cancel");
    Press(NavKey::Next);
    popup->SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "A");
}

TEST_F(FocusOnPage, AFirstFocusNamesWhereAPopUpOrAPageStartsUnlessItNamesNoReachableWidgetInside) {
    // With a null holder no FirstFocus is added and the widget path is not read. In the other
    // cases the path must name an existing object, even one that the navigator is expected to turn
    // down.
    struct Case {
        const char* name;
        GameObject* holder;  // where the FirstFocus sits
        const char* widget;  // the path it names, or null
        const char* pageFirst;
        const char* popupFirst;
    } cases[] = {
        {"nothing named", nullptr, nullptr, "Back", "Cancel"},
        {"the pop-up names Ok", popup, "Popup/Ok", "Back", "Ok"},
        {"the pop-up names a page's widget", popup, "Page/B", "Back", "Cancel"},
        {"the page names B", &Get("Page"), "Page/B", "B", "Cancel"},
        {"the page names what takes no taps", &Get("Page"), "Page/List", "Back", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FirstFocus* first = nullptr;
        if (c.holder) {
            first = &c.holder->AddComponent<FirstFocus>();
            first->widget = &Get(c.widget);
        }
        focus.Clear();
        Press(NavKey::Down);
        EXPECT_EQ(FocusedName(), c.pageFirst) << "the first key on the page";
        // Opening the pop-up over the page's focus tests the pop-up's own start; closing it must
        // restore the widget that was focused before.
        popup->SetActive(true);
        scene.RunFrame();
        EXPECT_EQ(FocusedName(), c.popupFirst) << "the pop-up over the focus";
        popup->SetActive(false);
        scene.RunFrame();
        EXPECT_EQ(FocusedName(), c.pageFirst) << "back where it was";
        // The component stays on its holder, and later cases add another to the same object.
        // Emptying this one keeps its name from deciding their result.
        if (first) first->widget = nullptr;
    }
}

TEST_F(FocusOnPage, AnAdsColliderThatTakesTheFocusIsReachedAndPressedAsATapOnItIs) {
    // Text of an ad beside the toggle: no raycast target of its own, heard through its collider.
    auto& ad = Get("Page").AddChild("Ad");
    // The ad shares the toggle's height of -100 and lies to its right, so once it counts as a stop
    // it comes after Toggle and before E0.
    auto& rect = ad.AddComponent<RectTransform>();
    rect.SetSizeDelta({200, 100});
    rect.SetLocalPosition({400, -100, 0});
    auto& collider = ad.AddComponent<BoxCollider>();
    collider.onClick.AddListener([this] { clicked.push_back("Ad"); });
    EXPECT_EQ(CandidateNames(), (Names{"Back", "Close", "A", "B", "Left", "Right", "Toggle", "E0", "E1", "E2",
                                       "E3", "E4", "E5", "E6", "E7"}))
        << "a collider the SDK did not mark is no stop";
    collider.takesFocus = true;
    EXPECT_EQ(CandidateNames(), (Names{"Back", "Close", "A", "B", "Left", "Right", "Toggle", "Ad", "E0", "E1",
                                       "E2", "E3", "E4", "E5", "E6", "E7"}));
    // The first Next brings the focus to Back, and seven more pass Close, A, B, Left, Right and
    // Toggle to reach Ad.
    Press(NavKey::Next);
    for (int i = 0; i < 7; ++i) Press(NavKey::Next);
    ASSERT_EQ(FocusedName(), "Ad");
    Press(NavKey::Activate);
    // Taps count from a corner of the screen and positions from its centre, so half of 1080 x 1920
    // is added: (400, -100) becomes (940, 860).
    scene.GetInput().QueueTap({540 + 400, 960 - 100});
    scene.RunFrame();
    EXPECT_EQ(clicked, (Names{"Ad", "Ad"})) << "the key and the tap: one click each";

    struct Case {
        const char* name;
        bool enabled;
        bool popup;
    } cases[] = {{"collider off", false, false}, {"under a pop-up", true, true}};
    // Key and tap must agree: where the ad is no candidate, a tap on it does nothing either. The
    // tapped point misses both pop-up buttons (Ok spans 50 to 350 across), so an empty log means
    // that nothing was hit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        collider.enabled = c.enabled;
        popup->SetActive(c.popup);
        scene.RunFrame();
        const Names candidates = CandidateNames();
        EXPECT_EQ(std::count(candidates.begin(), candidates.end(), "Ad"), 0);
        scene.GetInput().QueueTap({540 + 400, 960 - 100});
        scene.RunFrame();
        EXPECT_TRUE(clicked.empty());
        // Undoes both settings, so the next case differs from the working state by its own change
        // alone.
        collider.enabled = true;
        popup->SetActive(false);
    }
}

TEST_F(FocusOnPage, TheFocusComesBackFromAButtonOverEveryPageAsFromThePopUp) {
    // A strip drawn over everything, as the banner is: reachable with the pop-up up and without.
    auto& strip = Root("Strip");
    Widget(strip, "Open", {400, -900}, {200, 100});
    Press(NavKey::Next);
    Press(NavKey::Next);
    ASSERT_EQ(FocusedName(), "Close");
    popup->SetActive(true);
    scene.RunFrame();
    ASSERT_EQ(FocusedName(), "Cancel");
    EXPECT_EQ(CandidateNames(), (Names{"Cancel", "Ok", "Open"}));
    // Open, far down at -900, is last in the order, so Previous from the first widget wraps onto
    // the strip.
    Press(NavKey::Previous);
    ASSERT_EQ(FocusedName(), "Open");
    popup->SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "Close") << "back where it was before the pop-up, not left on the strip";
    Press(NavKey::Previous);
    EXPECT_EQ(FocusedName(), "Back");
    // Wrapping back from Back lands on Open, not E7: the strip's widget comes after the list's
    // entries, though E7, scrolled out of view, is laid out lower, at -1800 against -900.
    Press(NavKey::Previous);
    EXPECT_EQ(FocusedName(), "Open");
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "Open") << "with nothing remembered it stays where the keys put it";

    // Marked as a pop-up (ModalFocus), it keeps the keys inside it, as a dialog does, while it has
    // something to press.
    popup->AddComponent<ModalFocus>();
    popup->SetActive(true);
    scene.RunFrame();
    EXPECT_EQ(CandidateNames(), (Names{"Cancel", "Ok"}));
    // With both buttons off the modal pop-up no longer holds the keys, but its dim still covers
    // the page. That leaves Open, which is drawn above it.
    Get("Popup/Ok").SetActive(false);
    Get("Popup/Cancel").SetActive(false);
    EXPECT_EQ(CandidateNames(), (Names{"Open"})) << "a cover with nothing to press keeps nothing in";
}

TEST_F(FocusOnPage, ALeftPageHasItsFocusBackWhenItIsShownAgainInnermostFirst) {
    // Page -> a second page -> the pop-up over it, and back out again.
    auto& second = Root("Second");
    Widget(second, "Next", {0, 0}, {600, 150});
    Widget(second, "Other", {0, -300}, {600, 150});
    second.SetActive(false);
    auto& dialog = Root("Dialog");  // drawn over the second page
    auto& dim = dialog.AddChild("Dim");
    auto& dimRect = dim.AddComponent<RectTransform>();
    dimRect.SetAnchors({0, 0}, {1, 1});
    dimRect.SetSizeDelta({0, 0});
    dim.AddComponent<Image>();
    Widget(dialog, "Yes", {0, 0}, {300, 150});
    dialog.SetActive(false);
    while (FocusedName() != "E5") Press(NavKey::Next);
    // The page is switched off, not covered, and the second page has no dim. That is why its
    // widgets wait for a key, whereas a pop-up laid over a focused widget takes the focus by
    // itself.
    Get("Page").SetActive(false);
    second.SetActive(true);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "none") << "a page that is shown starts without focus";
    Press(NavKey::Down);
    Press(NavKey::Down);
    ASSERT_EQ(FocusedName(), "Other");
    dialog.SetActive(true);
    scene.RunFrame();
    ASSERT_EQ(FocusedName(), "Yes");

    // Two places are remembered by now, E5 and then Other. Closing the dialog returns to Other,
    // the later one, and leaving the second page returns to E5.
    dialog.SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "Other");
    scroll->SetVerticalNormalizedPosition(1);  // the list beneath is scrolled back to its top meanwhile
    second.SetActive(false);
    Get("Page").SetActive(true);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "E5") << "back on the page, the entry it was on";
    // The centre of E5 lies 1100 down the content and the list was put back to its top, showing
    // 400. The raycast can hit it only if giving the focus back scrolled the list too.
    GameObject& entry = Get("Page/List/Content/E5");
    EXPECT_EQ(EventSystem::Raycast(scene, entry.Rect()->WorldCenter()), &entry) << "scrolled into view";

    second.SetActive(true);  // the second page again, by going forward: nothing of it is remembered
    Get("Page").SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "none");
    EXPECT_TRUE(clicked.empty());
}

TEST_F(FocusOnPage, ATapForgetsWhereTheFocusWas) {
    while (FocusedName() != "B") Press(NavKey::Next);
    popup->SetActive(true);
    scene.RunFrame();
    ASSERT_EQ(FocusedName(), "Cancel");
    // The tap does two things in one frame: it clicks Ok and drops the memory of B. The next key
    // therefore starts over at Back instead of resuming at B.
    scene.GetInput().QueueTap(Get("Popup/Ok").Rect()->WorldCenter());
    scene.RunFrame();
    EXPECT_EQ(clicked, (Names{"Ok"}));
    popup->SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "none") << "a user of the pointer is not given a ring";
    Press(NavKey::Next);
    EXPECT_EQ(FocusedName(), "Back");

    // Nor is a pop-up shown over no focus.
    scene.GetInput().QueueTap(Get("Page/A").Rect()->WorldCenter());
    scene.RunFrame();
    // The tap on A left the page without focus, so the pop-up has none to take over and waits for
    // a key.
    popup->SetActive(true);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "none");
}

TEST_F(FocusOnPage, RememberedWidgetsThatAreDestroyedAreLeftOut) {
    while (FocusedName() != "B") Press(NavKey::Next);
    Get("Page").SetActive(false);  // B is remembered, and destroyed while its page is away
    scene.RunFrame();
    scene.Destroy(Get("Page/B"));
    scene.RunFrame();
    Get("Page").SetActive(true);
    scene.RunFrame();
    // A destroyed widget is not replaced by a neighbour: there is no focus until a key brings it
    // to the first widget.
    EXPECT_EQ(FocusedName(), "none");
    Press(NavKey::Next);
    ASSERT_EQ(FocusedName(), "Back");

    popup->SetActive(true);  // Back is remembered under the pop-up; then both go, the focused Cancel too
    scene.RunFrame();
    ASSERT_EQ(FocusedName(), "Cancel");
    // The focused widget and the one remembered beneath it go before the same frame, so there is
    // nothing to fall back on. Close is then the first widget left on the page.
    scene.Destroy(Get("Page/Back"));
    scene.Destroy(*popup);
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "none");
    Press(NavKey::Next);
    EXPECT_EQ(FocusedName(), "Close");
}

TEST_F(FocusOnPage, WidgetsThatTakeNoTapsAreSkippedAndLoseTheFocus) {
    // Four ways to stop taking taps, one per widget: the button's own flag, a group that is not
    // interactable, an inactive object and a group that lets raycasts through.
    Get("Page/A").GetComponent<Button>()->interactable = false;
    Get("Page/B").AddComponent<CanvasGroup>().interactable = false;
    Get("Page/Left").SetActive(false);
    Get("Page/Right").AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(CandidateNames(),
              (Names{"Back", "Close", "Toggle", "E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7"}));

    Press(NavKey::Next);
    ASSERT_EQ(FocusedName(), "Back");
    Get("Page/Back").GetComponent<Button>()->interactable = false;
    // No frame has run since the flag changed, so the focus is checked at the moment it is asked
    // for.
    EXPECT_EQ(FocusedName(), "none");
    Press(NavKey::Next);
    EXPECT_EQ(FocusedName(), "Close");
    scene.Destroy(Get("Page/Close"));
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "none");
}

// Putting the focus away must not use up the pointer press: the frame that clears the focus also
// delivers the click to A.
TEST_F(FocusOnPage, APointerPressPutsTheFocusAwayAndTheTapStillLands) {
    Press(NavKey::Next);
    ASSERT_EQ(FocusedName(), "Back");
    scene.GetInput().QueueTap(Get("Page/A").Rect()->WorldCenter());
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "none");
    EXPECT_EQ(clicked, (Names{"A"}));
}

TEST_F(FocusOnPage, RevisionCountsEveryChangeOfTheFocusAndNothingElse) {
    // Counts are compared with this start value, because building the page may already have
    // changed the number.
    const auto start = focus.Revision();
    scene.RunFrame();
    Press(NavKey::Left);  // nothing focused yet: brings it to Back
    EXPECT_EQ(focus.Revision(), start + 1);
    Press(NavKey::Left);  // stays on Back
    Press(NavKey::Activate);
    EXPECT_EQ(focus.Revision(), start + 1);
    Press(NavKey::Next);
    EXPECT_EQ(focus.Revision(), start + 2);
    Get("Page/Close").GetComponent<Button>()->interactable = false;
    scene.RunFrame();
    EXPECT_EQ(focus.Revision(), start + 3) << "losing the focus is a change too";
    Get("Page/Close").GetComponent<Button>()->interactable = true;
    // Close lost the focus without a key or tap in between, so it gets it back as soon as it takes
    // taps again.
    scene.RunFrame();
    EXPECT_EQ(FocusedName(), "Close");
    EXPECT_EQ(focus.Revision(), start + 4) << "and so is its return";
    popup->SetActive(true);
    scene.RunFrame();
    // One frame adds two, from 4 to 6: Close loses the focus and the pop-up's first widget gains
    // it.
    EXPECT_EQ(focus.Revision(), start + 6) << "lost to the pop-up, which takes it";
}

TEST_F(FocusOnPage, KeysAreDroppedWhileTheInputIsBlocked) {
    bool blocked = true;
    // The blocker reads the variable by reference, so changing it later lifts the block without
    // setting a new blocker.
    scene.GetInput().SetBlocker([&] { return blocked; });
    Press(NavKey::Next);
    EXPECT_EQ(FocusedName(), "none");
    blocked = false;
    Press(NavKey::Next);
    // The blocked key is dropped, not held back: had it been kept, the two presses together would
    // have gone past Back to Close.
    EXPECT_EQ(FocusedName(), "Back");
}

}  // namespace
}  // namespace engine
