/*
 * Checks an entry of the mod list: how it finds its button and what a tap on it leads to. The
 * entry looks up the button on its own first frame, so the list has to be shown and a frame run
 * before a tap is possible. A tap makes two draws in a row, one against the entry's interChance
 * and one by the window manager, and the description page opens after any ad has closed.
 */
#include "ui/screens/mod_selection/mod_select_scroll_view_item.h"

#include <gtest/gtest.h>

#include "platform/ads/sandbox_ad_network.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

// The entry's own chance decides the first interstitial; the window manager then draws again (0.9
// here: no second ad) and shows the page.
TEST(ModListEntry, ItsInterChanceDecidesTheInterstitialBeforeTheDescriptionPage) {
    struct Case {
        const char* name;
        float interChance;
        float draw;
        bool ad;
    } cases[] = {
        {"chance 0, draw above 0", 0, 0.001f, false},
        {"chance 0, draw exactly 0", 0, 0, true},
        {"chance 1, draw 1", 1, 1, true},
        {"chance 0.5, draw above", 0.5f, 0.75f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppFlowScene app;
        app.entries[1]->interChance = c.interChance;
        auto& sandbox = app.StartWithAds();
        app.world.windows->ShowModSelectionScreen();
        app.world.RunFrames(1);  // the entries' first frame
        ASSERT_NE(app.entries[1]->descriptionButton, nullptr);
        // Order matters: the entry takes the first value and the window manager the second. In the
        // 0.5 case, 0.75 is above the chance, so the page opens inside the tap.
        app.world.scene.Rand().QueueDraws({c.draw, 0.9f});
        app.entries[1]->descriptionButton->onClick.Invoke();
        EXPECT_EQ(app.world.Clicks(), 1u);
        EXPECT_EQ(sandbox.Shows(AdFormat::Interstitial), c.ad ? 1 : 0);
        EXPECT_EQ(app.descriptions[1].On(), !c.ad) << "without an ad the page opens in the same tap";
        if (c.ad) {
            ASSERT_TRUE(sandbox.CloseShowing());
            app.world.RunFrames(2);
            EXPECT_TRUE(app.descriptions[1].On());
        }
        // Entry 1 was tapped, so the page of entry 0 must stay off.
        EXPECT_FALSE(app.descriptions[0].On());
        EXPECT_EQ(screentest::LogCount("=>>> 0.9"), 1) << "the window manager's own draw";
    }
}

TEST(ModListEntry, FindsItsButtonOnItsFirstFrameAndKeepsOneListener) {
    AppFlowScene app;
    app.Start();
    EXPECT_EQ(app.entries[0]->descriptionButton, nullptr)
        << "the list switched itself off before the entries' first frame";
    // Showing the list again must not repeat the first-frame setup, or three rounds would leave
    // three listeners. The count is taken after the return to the menu, so the listener also stays
    // while the list is hidden.
    for (int i = 0; i < 3; ++i) {
        app.world.windows->ShowModSelectionScreen();
        app.world.RunFrames(1);
        app.world.windows->ShowStartMenu();
    }
    auto* button = app.entries[0]->descriptionButton;
    ASSERT_EQ(button, app.entries[0]->GetComponent<engine::Button>());
    EXPECT_EQ(button->onClick.RuntimeListenerCount(), 1u);
}

}  // namespace
