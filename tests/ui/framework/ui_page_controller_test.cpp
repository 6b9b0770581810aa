/*
 * Checks the history of shown pages and the current page derived from it. Showing appends a page
 * and hiding drops the last one, with the current page following each time. The history belongs to
 * one controller but the current page is class-level state, so the fixture resets it before and
 * after each test.
 */
#include "ui/framework/ui_page_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/framework/ui_page.h"

namespace {

struct PageRecord : ::testing::Test {
    PageRecord() { UIPageController::ResetStatics(); }
    ~PageRecord() override { UIPageController::ResetStatics(); }
    // Pages only stand for identities here; the controller never touches them.
    std::vector<UIPage> pages = std::vector<UIPage>(300);
};

TEST_F(PageRecord, RecordGrowsToOneMoreThanTheLimitAndTheNextShowCutsItToTwo) {
    struct Case {
        const char* name;
        int limit;
    } cases[] = {{"default limit", 256}, {"small limit", 3}, {"no history", 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIPageController controller = c.limit == 256 ? UIPageController() : UIPageController(c.limit);
        EXPECT_EQ(controller.MaxCountShowed(), c.limit);
        // The loop runs one step past the limit because trimming happens on the next show. With
        // limit 3, pages 0 to 3 give four entries, and showing page 299 then leaves pages 3 and
        // 299. With limit 0, one entry is kept and the next show makes two.
        for (int i = 0; i <= c.limit; ++i) controller.Show(&pages[static_cast<std::size_t>(i)]);
        ASSERT_EQ(controller.Showed().size(), static_cast<std::size_t>(c.limit) + 1);

        UIPage* formerLast = &pages[static_cast<std::size_t>(c.limit)];
        controller.Show(&pages[299]);
        EXPECT_EQ(controller.Showed(), (std::vector<UIPage*>{formerLast, &pages[299]}));
        EXPECT_EQ(UIPageController::ActiveNow(), &pages[299]);
    }
}

TEST_F(PageRecord, HideDropsTheLastEntryAndRunsEmptyWithoutFailing) {
    UIPageController controller;
    controller.Show(&pages[0]);
    controller.Show(&pages[1]);
    controller.Hide();
    EXPECT_EQ(UIPageController::ActiveNow(), &pages[0]);
    EXPECT_EQ(controller.Showed(), (std::vector<UIPage*>{&pages[0]}));

    controller.Hide();
    EXPECT_EQ(UIPageController::ActiveNow(), nullptr);
    EXPECT_TRUE(controller.Showed().empty());
    // Hiding with nothing recorded must leave the list empty and the current page null.
    controller.Hide();
    EXPECT_EQ(UIPageController::ActiveNow(), nullptr);
    EXPECT_TRUE(controller.Showed().empty());
}

TEST_F(PageRecord, TheCurrentPageIsSharedByEveryController) {
    UIPageController first;
    UIPageController second;
    first.Show(&pages[0]);
    EXPECT_EQ(UIPageController::ActiveNow(), &pages[0]);
    // The second controller's show replaces the shared current page, although the first one's
    // record still ends with its own page.
    second.Show(&pages[1]);
    EXPECT_EQ(UIPageController::ActiveNow(), &pages[1]);
    EXPECT_EQ(first.Showed().size(), 1u) << "the record itself belongs to each controller";
    UIPageController::ResetStatics();
    EXPECT_EQ(UIPageController::ActiveNow(), nullptr);
}

}  // namespace
