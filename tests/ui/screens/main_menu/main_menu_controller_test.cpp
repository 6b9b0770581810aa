/*
 * Checks the main menu's ways out and its sound toggle in a whole app scene. The way to the list
 * first compares a random draw with interChance and may put an interstitial before the list, while
 * the help and policy pages replace the menu directly. The toggle works in both directions: a tap
 * stores the choice, and showing the menu copies the stored choice back without raising a change.
 * Tests set the view's fields and queue draws before the tap that reads them.
 */
#include "ui/screens/main_menu/main_menu_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sounds_manager.h"
#include "platform/ads/sandbox_ad_network.h"
#include "ui/screens/app_flow_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using platform::ads::AdFormat;
using screentest::AppFlowScene;

// The view reference is bound from app, so app has to stay declared before it.
struct MainMenu : ::testing::Test {
    AppFlowScene app;
    MainMenuView& view = *app.menu.view;
};

// A draw not greater than interChance puts an interstitial first; the list opens from the ad's callback.
TEST(MainMenuToMods, TheInterstitialComesFirstWhenTheDrawIsAtMostInterChance) {
    struct Case {
        const char* name;
        float interChance;
        float draw;
        bool ad;
    } cases[] = {
        {"chance 0, draw exactly 0", 0, 0, true},
        {"chance 0, draw above 0", 0, 0.0001f, false},
        {"chance 1, draw 1", 1, 1, true},
        {"default chance, draw equal", 0.25f, 0.25f, true},
        {"default chance, draw above", 0.25f, 0.2501f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppFlowScene app;
        app.menu.view->interChance = c.interChance;
        auto& sandbox = app.StartWithAds();
        // Queued right before the tap, so that the tap takes this draw. The comparison includes
        // equality: 0.25 against a chance of 0.25 shows the ad, 0.2501 does not.
        app.world.scene.Rand().QueueDraws({c.draw});
        app.menu.view->toModsButton->onClick.Invoke();
        EXPECT_EQ(app.world.Clicks(), 1u);
        EXPECT_EQ(sandbox.Shows(AdFormat::Interstitial), c.ad ? 1 : 0);
        EXPECT_EQ(app.modList.On(), !c.ad) << "without an ad the list opens inside the tap";
        if (c.ad) {
            ASSERT_TRUE(sandbox.CloseShowing());
            // The ad's closing reaches the app through later frames, so the list is not expected
            // straight after CloseShowing.
            app.world.RunFrames(2);
            EXPECT_TRUE(app.modList.On()) << "opened when the ad closed";
        }
        EXPECT_FALSE(app.menu.On());
        // The list's page keeps a link to the menu's page whether it was opened inside the tap or
        // from the ad's callback.
        EXPECT_EQ(app.modList.page->hide, app.menu.page);
    }
}

TEST_F(MainMenu, AnInterstitialThatCannotBeShownLeavesTheWayToTheListOpen) {
    // A chance of 1 selects the ad branch even for a draw of 1, so the list can open only if a
    // failed ad still lets the flow go on.
    view.interChance = 1;
    app.Start();  // no ad network: the ad manager never initializes
    view.toModsButton->onClick.Invoke();
    EXPECT_TRUE(app.modList.On());
    EXPECT_EQ(UIPageController::ActiveNow(), app.modList.page);
}

// The choice is stored before the click plays, so the click follows the new state.
TEST_F(MainMenu, SoundToggleStoresTheChoiceThenClicksOnlyWhenTurnedOn) {
    app.Start();
    auto& toggle = *view.soundBtn;
    ASSERT_TRUE(toggle.isOn);
    toggle.OnPointerClick({});
    EXPECT_FALSE(SoundsManager::IsSoundOn());
    // The default of -1 tells a stored 0 apart from a choice that was never written.
    EXPECT_EQ(app.world.prefs.GetInt("sound", -1), 0);
    EXPECT_EQ(app.world.Clicks(), 0u) << "turning the sound off is silent";
    toggle.OnPointerClick({});
    EXPECT_TRUE(SoundsManager::IsSoundOn());
    EXPECT_EQ(app.world.prefs.GetInt("sound", -1), 1);
    EXPECT_EQ(app.world.Clicks(), 1u);
}

TEST_F(MainMenu, ShowingTheMenuSetsTheToggleToTheSoundChoiceWithoutRunningItsHandler) {
    auto& toggle = *view.soundBtn;
    toggle.isOn = true;  // as a layout would leave it
    int changes = 0;
    // A persistent listener is separate from the runtime one the controller adds and removes, so
    // it also counts changes raised while the menu is being shown.
    toggle.onValueChanged.AddPersistentListener([&](bool) { ++changes; });
    // Stored against the toggle's own state before the start, so the toggle has to be corrected
    // when the menu first appears.
    SoundsManager::SetIsSoundOn(false, app.world.prefs);
    app.Start();
    EXPECT_FALSE(toggle.isOn);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(app.world.prefs.GetInt("sound", -1), 0);

    SoundsManager::SetIsSoundOn(true, app.world.prefs);
    // The menu has to go off and on again, because the toggle is set when the menu is shown.
    app.world.windows->ShowModSelectionScreen();
    app.world.windows->ShowStartMenu();
    EXPECT_TRUE(toggle.isOn) << "set again each time the menu is shown";
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(app.world.Clicks(), 0u);
}

TEST_F(MainMenu, MoreModsOpensTheDeveloperPageAndLeavesTheMenuAsItIs) {
    view.moreModsUrl = "https://store.example/developer?id=Tessaline";
    auto& sandbox = app.StartWithAds();
    // Compared again after the tap, to show that opening the address changed nothing the record
    // covers.
    const auto record = app.Record();
    view.moreModsButton->onClick.Invoke();
    EXPECT_EQ(app.opener.Addresses(),
              std::vector<std::string>{"https://store.example/developer?id=Tessaline"});
    EXPECT_EQ(app.world.Clicks(), 1u);
    EXPECT_TRUE(app.menu.On());
    EXPECT_EQ(app.Record(), record);
    EXPECT_EQ(AppFlowScene::AdRequests(), 0);
    EXPECT_EQ(sandbox.Shows(AdFormat::Interstitial), 0);
}

TEST_F(MainMenu, InstructionsAndPolicyReplaceTheMenuAfterOneClick) {
    app.Start();
    view.instructionsButton->onClick.Invoke();
    EXPECT_TRUE(app.help.On());
    EXPECT_FALSE(app.menu.On());
    EXPECT_EQ(app.help.page->hide, app.menu.page);
    EXPECT_EQ(app.world.Clicks(), 1u);

    // Going back through the controller skips the button, so it adds no click and the count ends
    // at 2.
    app.help.controller->GoBack();
    ASSERT_TRUE(app.menu.On());
    // Scrolled to the bottom first; otherwise a page that already stood at the top would pass
    // without being reset.
    app.policy.view->descriptionScrollRect->SetVerticalNormalizedPosition(0);
    view.policyButton->onClick.Invoke();
    EXPECT_TRUE(app.policy.On());
    EXPECT_EQ(app.policy.page->hide, app.menu.page);
    EXPECT_FLOAT_EQ(app.policy.view->descriptionScrollRect->VerticalNormalizedPosition(), 1)
        << "opened at the top";
    EXPECT_EQ(app.world.Clicks(), 2u);
}

TEST_F(MainMenu, HandlersLiveOnlyWhileTheMenuIsOn) {
    app.Start();
    std::vector<engine::Button*> buttons{view.toModsButton, view.moreModsButton, view.instructionsButton,
                                         view.policyButton};
    // Each round removes the handlers and adds them again, so the final count of 1 shows that they
    // do not pile up.
    for (int i = 0; i < 2; ++i) {
        app.world.windows->ShowModSelectionScreen();
        for (auto* button : buttons) EXPECT_EQ(button->onClick.RuntimeListenerCount(), 0u);
        EXPECT_EQ(view.soundBtn->onValueChanged.RuntimeListenerCount(), 0u);
        app.world.windows->ShowStartMenu();
    }
    for (auto* button : buttons) EXPECT_EQ(button->onClick.RuntimeListenerCount(), 1u);
    EXPECT_EQ(view.soundBtn->onValueChanged.RuntimeListenerCount(), 1u);
}

}  // namespace
