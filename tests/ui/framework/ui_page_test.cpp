/*
 * Runs UI pages in a small scene and checks, after a show, a return or a back key, which page
 * objects are on, where a page's hide link points and what the controller's record holds. ShowThis
 * links a page to the one it takes over from and appends it to the record; Back follows the link
 * and appends the page it returns to, so the record grows instead of shrinking. Calling Show or
 * Hide on a page bypasses both. Pages are added before Start, whose first frame decides which stay
 * on, and a queued back key acts in the next RunFrame.
 */
#include "ui/framework/ui_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/framework/base_screen.h"
#include "ui/framework/framework_scene.h"

namespace {

using frameworktest::FrameworkScene;

bool On(const UIPage* page) {
    return page->Object().ActiveInHierarchy();
}

// A main page that records itself at start, a page B and a pop-up P that switch themselves off.
struct PageStack : ::testing::Test {
    // Has to stay the first member: members are initialized in declaration order, and the three
    // page pointers below are filled by calls on it.
    FrameworkScene world;
    UIPage* main = &world.AddPage("Main", false);
    UIPage* b = &world.AddPage("B");
    UIPage* p = &world.AddPage("P");

    std::vector<UIPage*> Record() const { return world.pageController->Showed(); }
};

TEST_F(PageStack, FirstFrameSwitchesMarkedPagesOffAndRecordsTheOthers) {
    world.Start();
    EXPECT_TRUE(On(main));
    EXPECT_FALSE(On(b));
    EXPECT_FALSE(On(p));
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main}));
    EXPECT_EQ(UIPageController::ActiveNow(), main);
    EXPECT_EQ(main->canvas, main->GetComponent<engine::CanvasGroup>()) << "Initialize finds the canvas group";
}

// The record is a history, not a stack: two shows and two returns leave main, b, p, b, main, five
// entries. The last one counts as current.
TEST_F(PageStack, ShowReplaceCoverAndGoBackWalkThrough) {
    world.Start();

    b->ShowThis(false);
    EXPECT_FALSE(On(main));
    EXPECT_TRUE(On(b));
    EXPECT_EQ(b->hide, main);
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b}));
    EXPECT_EQ(UIPageController::ActiveNow(), b);

    p->ShowThis(true);
    EXPECT_TRUE(On(b)) << "a pop-up leaves the page beneath on";
    EXPECT_TRUE(On(p));
    EXPECT_EQ(p->hide, b);
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b, p}));

    p->Back();
    EXPECT_FALSE(On(p));
    EXPECT_TRUE(On(b));
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b, p, b}));
    EXPECT_EQ(UIPageController::ActiveNow(), b);
    EXPECT_EQ(p->hide, b) << "going back keeps the back link";

    b->Back();
    EXPECT_FALSE(On(b));
    EXPECT_TRUE(On(main));
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b, p, b, main}));

    main->Back();
    EXPECT_TRUE(On(main)) << "the first page has no back link";
    EXPECT_EQ(Record().size(), 5u);
    EXPECT_EQ(UIPageController::ActiveNow(), main);
}

TEST_F(PageStack, ShowingTheCurrentPageRecordsItAgainAndKeepsItsBackLink) {
    world.Start();
    b->ShowThis(false);
    // Linking to the current page here would point b at itself, and its Back could no longer reach
    // main.
    b->ShowThis(false);
    EXPECT_TRUE(On(b));
    EXPECT_EQ(b->hide, main);
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b, b}));
}

TEST_F(PageStack, WithoutACurrentPageAPageIsOnlyRecordedAndSwitchedOn) {
    world.Start();
    // Drops main, the only entry, from the record but leaves its object on. The next ShowThis then
    // finds no page to switch off or link to, which is why both pages end up on.
    world.pageController->Hide();
    ASSERT_EQ(UIPageController::ActiveNow(), nullptr);
    b->ShowThis(false);
    EXPECT_TRUE(On(b));
    EXPECT_TRUE(On(main));
    EXPECT_EQ(b->hide, nullptr);
    EXPECT_EQ(UIPageController::ActiveNow(), b);
}

TEST(PageStackBackKey, MakesEveryActivePageThatAllowsItGoBackInTheSameFrame) {
    // P is created before B here, so that the pop-up goes back first and then the page beneath it.
    FrameworkScene scene;
    UIPage& home = scene.AddPage("Main", false);
    UIPage& popup = scene.AddPage("P");
    UIPage& page = scene.AddPage("B");
    popup.hideIsByEscape = true;
    page.hideIsByEscape = true;
    scene.Start();
    // The frame visits popup first: it goes back to page, and page, already on beneath it, then
    // takes the same key and goes back to home. The two returns append page and home to the three
    // entries already there.
    page.ShowThis(false);
    popup.ShowThis(true);

    scene.scene.GetInput().QueueBack();
    scene.scene.RunFrame();
    EXPECT_FALSE(On(&popup));
    EXPECT_FALSE(On(&page));
    EXPECT_TRUE(On(&home));
    EXPECT_EQ(scene.pageController->Showed(), (std::vector<UIPage*>{&home, &page, &popup, &page, &home}));

    scene.scene.RunFrame();
    EXPECT_TRUE(On(&home)) << "the key is down for one frame only";
    EXPECT_EQ(scene.pageController->Showed().size(), 5u);
}

TEST(PageStackBackKey, APageReturnedToInTheSameFrameDoesNotTakeTheKeyToo) {
    // The list is shown over the description page that replaced it, so each links to the other; the
    // description page is created later, so it would run its every-frame hook after the list's.
    FrameworkScene scene;
    UIPage& home = scene.AddPage("Main", false);
    UIPage& list = scene.AddPage("List");
    UIPage& description = scene.AddPage("Description");
    list.hideIsByEscape = true;
    description.hideIsByEscape = true;
    scene.Start();
    list.ShowThis(false);
    description.ShowThis(false);
    // Leaves list linked to description and description linked to list. If description also took
    // the key after being switched on by the return, it would go straight back to list and the
    // press would seem to do nothing.
    list.ShowThis(false);
    ASSERT_EQ(list.hide, &description);

    scene.scene.GetInput().QueueBack();
    scene.scene.RunFrame();
    EXPECT_FALSE(On(&list));
    EXPECT_TRUE(On(&description)) << "one key press goes back one page";
    EXPECT_FALSE(On(&home));
}

TEST(PageStackBackKey, PagesBeneathAModalPopUpKeepTheKey) {
    FrameworkScene scene;
    UIPage& home = scene.AddPage("Main", false);
    UIPage& page = scene.AddPage("Page");
    UIPage& question = scene.AddPage("Question");
    page.hideIsByEscape = true;
    question.modal = true;
    scene.Start();
    page.ShowThis(false);
    // The record still names page as current, so the key is held back because a modal page is on,
    // not because of what the record says.
    question.Show();  // shown directly: not recorded, no back link

    scene.scene.GetInput().QueueBack();
    scene.scene.RunFrame();
    EXPECT_TRUE(On(&page)) << "the question is still open over the page";
    EXPECT_TRUE(On(&question));

    question.Hide();
    scene.scene.GetInput().QueueBack();
    scene.scene.RunFrame();
    EXPECT_FALSE(On(&page));
    EXPECT_TRUE(On(&home));
}

TEST(PageStackBackKey, PressesThePageBackButtonInsteadOfGoingBack) {
    FrameworkScene scene;
    UIPage& home = scene.AddPage("Main", false);
    UIPage& list = scene.AddPage("List");
    UIPage& question = scene.AddPage("Question");
    UIPage& cover = scene.AddPage("Cover");  // a page shown over the list without being modal
    question.modal = true;
    question.Object().AddComponent<engine::Image>();
    cover.Object().AddComponent<engine::Image>();
    auto& closeObject = list.Object().AddChild("Close");
    closeObject.AddComponent<engine::RectTransform>();
    closeObject.AddComponent<engine::Image>();
    auto& close = closeObject.AddComponent<engine::Button>();
    int presses = 0;
    close.onClick.AddListener([&] { ++presses; });
    list.backButton = &close;
    list.hideIsByEscape = true;  // the button wins: its link back would lead elsewhere
    scene.Start();
    list.ShowThis(false);

    auto backKey = [&] {
        scene.scene.GetInput().QueueBack();
        scene.scene.RunFrame();
    };
    backKey();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(On(&list)) << "only the button decides where to go";
    EXPECT_FALSE(On(&home));

    // From here presses stays at 1 through three keys, refused because the button is disabled,
    // then under a modal page, then covered. Each obstacle is removed before the next, so each
    // refusal has one cause.
    close.interactable = false;
    backKey();
    EXPECT_EQ(presses, 1) << "a button that takes no taps takes no back key either";
    close.interactable = true;

    question.Show();
    backKey();
    EXPECT_EQ(presses, 1) << "a modal pop-up over the page keeps the key";
    question.Hide();
    cover.Show();
    backKey();
    EXPECT_EQ(presses, 1) << "a button that a page over it covers cannot be pressed";
    cover.Hide();
    backKey();
    EXPECT_EQ(presses, 2);
}

TEST_F(PageStack, BackKeyLeavesPagesThatDoNotAllowIt) {
    world.Start();
    b->ShowThis(false);
    world.scene.GetInput().QueueBack();
    world.scene.RunFrame();
    EXPECT_TRUE(On(b));
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b}));
}

TEST_F(PageStack, ShowActiveLetsTheCurrentPageTakeTouchesAndSwitchesAnyOtherOff) {
    world.Start();
    // Shown as a pop-up so that main stays on; otherwise the later main->ShowActive() would have
    // nothing to switch off.
    b->ShowThis(true);
    b->canvas->blocksRaycasts = false;
    b->ShowActive();
    EXPECT_TRUE(On(b));
    EXPECT_TRUE(b->canvas->blocksRaycasts);

    main->ShowActive();
    EXPECT_FALSE(On(main)) << "the page beneath the current one is not current";
    EXPECT_EQ(UIPageController::ActiveNow(), b);
}

// The previous page carries an animated BaseScreen whose hide fade lasts 0.5 seconds.
struct PageStackWithAnimatedPage : PageStack {
    BaseScreen* screen = nullptr;
    AnimationAlphaElement* fade = nullptr;

    // Runs after PageStack has made the pages. The screen and its fade are set up before the first
    // frame, and Start is called here, so tests of this fixture do not call it again.
    PageStackWithAnimatedPage() {
        screen = &main->Object().AddComponent<BaseScreen>();
        screen->withAnimation = true;
        fade = &world.AddAlphaElement(main->Object(), "Fade", AnimationMode::Append, 0.5f);
        screen->animationElements = {fade};
        world.Start();
    }
};

TEST_F(PageStackWithAnimatedPage, NewPageComesOnlyAfterThePreviousPageHideAnimationEnds) {
    // With an animated page to hide, ShowThis only begins the sequence. Switching b on, linking it
    // and recording it wait until the fade has run from 1 to 0, and main's buttons are blocked
    // meanwhile.
    b->ShowThis(false);
    EXPECT_FALSE(On(b));
    EXPECT_TRUE(On(main));
    EXPECT_TRUE(screen->IsButtonsBlocked());
    EXPECT_EQ(fade->target->Alpha(), 1.0f) << "the hide starts from the element's end value";
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main}));

    world.RunFrames(28);  // 0.47 s
    EXPECT_FALSE(On(b));
    EXPECT_EQ(UIPageController::ActiveNow(), main);

    world.RunFrames(3);  // past 0.5 s
    EXPECT_TRUE(On(b));
    EXPECT_FALSE(On(main));
    EXPECT_EQ(b->hide, main);
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b}));
    EXPECT_FALSE(screen->IsButtonsBlocked());
    EXPECT_EQ(fade->target->Alpha(), 0.0f);
}

TEST_F(PageStackWithAnimatedPage, ReturningToThePagePlaysItsShowAnimation) {
    b->ShowThis(false);
    world.RunFrames(31);
    ASSERT_TRUE(On(b));

    b->Back();
    EXPECT_TRUE(On(main));
    EXPECT_EQ(fade->target->Alpha(), 0.0f) << "the show starts from the element's start value";
    EXPECT_EQ(Record(), (std::vector<UIPage*>{main, b, main}));
    world.RunFrames(31);
    EXPECT_EQ(fade->target->Alpha(), 1.0f);
}

TEST_F(PageStackWithAnimatedPage, APopUpOverTheAnimatedPageDoesNotWaitForIt) {
    // Passing true leaves main on, so there is no hide to wait for; with false the same call would
    // wait about half a second.
    p->ShowThis(true);
    EXPECT_TRUE(On(p));
    EXPECT_TRUE(On(main));
    EXPECT_FALSE(screen->IsButtonsBlocked()) << "no hide animation was asked for";
}

}  // namespace
