/*
 * Puts a screen with a language header into a framework scene, taps its buttons and checks the
 * selected locale, the "locale" preference, the selector panel and the click count. The fixture
 * fills the view's button pointers in its constructor, and each test then calls Start before the
 * first tap. Taps go through TapInFrame, or are queued on the dispatcher where a test needs to
 * control what shares a frame. The language event is static and so shared by the tests, which is
 * why the fixture resets it on the way out.
 */
#include "localization/base_screen_controller_with_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localization/base_screen_view_with_header.h"
#include "platform/engine/widgets/selectable.h"
#include "ui/framework/framework_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using frameworktest::FrameworkScene;
using HeaderScreen = frameworktest::ScreenOf<BaseScreenViewWithHeader, BaseScreenControllerWithHeader>;
using screentest::TapInFrame;

// A screen with the header, on from the start (as the main menu is when the app shows it), with its
// selector panel closed.
struct LanguageHeader : ::testing::Test {
    FrameworkScene world;
    // Must stay declared after the world, since members are initialised in declaration order and
    // this one is built by a call on it.
    HeaderScreen screen =
        world.AddScreen<BaseScreenViewWithHeader, BaseScreenControllerWithHeader>("Menu", false);

    LanguageHeader() {
        auto& v = *screen.view;
        v.languageBtn = &Button("Language");
        v.languageSelector = &screen.object->AddChild("Selector", false);
        v.ruLangBtn = &Button("Ru");
        v.enLangBtn = &Button("En");
        v.idLangBtn = &Button("Id");
        v.ptLangBtn = &Button("Pt");
        v.esLangBtn = &Button("Es");
        v.deLangBtn = &Button("De");
    }
    // Listeners added by the tests capture locals by reference, so they must not stay on the
    // static event once the test body has returned.
    ~LanguageHeader() override { BaseScreenControllerWithHeader::ResetStatics(); }

    engine::Button& Button(const std::string& name) {
        return screen.object->AddChild(name).AddComponent<engine::Button>();
    }
    bool SelectorOn() const { return screen.view->languageSelector->ActiveSelf(); }
    // With no locale selected this gives "none", so a comparison fails with a readable value
    // instead of dereferencing an empty one.
    std::string Selected() const {
        const auto& locale = world.localization.SelectedLocale();
        return locale ? locale->code : "none";
    }
    // The order matters: the test of each button pairs this list by index with its codes, ru, en,
    // id, pt, es, de.
    std::vector<engine::Button*> LanguageButtons() const {
        auto& v = *screen.view;
        return {v.ruLangBtn, v.enLangBtn, v.idLangBtn, v.ptLangBtn, v.esLangBtn, v.deLangBtn};
    }
};

TEST_F(LanguageHeader, LanguageButtonOpensTheSelectorWithOneClickAndASecondTapKeepsItOpen) {
    world.Start();
    ASSERT_FALSE(SelectorOn());
    TapInFrame(world, *screen.view->languageBtn);
    EXPECT_TRUE(SelectorOn());
    EXPECT_EQ(world.Clicks(), 1u);
    // The panel is already open here, so a button that toggled it would close it; the click still
    // counts, taking the total from 1 to 2.
    TapInFrame(world, *screen.view->languageBtn);
    EXPECT_TRUE(SelectorOn());
    EXPECT_EQ(world.Clicks(), 2u);
}

TEST_F(LanguageHeader, EachButtonSelectsItsLocaleAndStoresItsCode) {
    world.Start();
    const char* codes[] = {"ru", "en", "id", "pt", "es", "de"};
    auto buttons = LanguageButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        // Opened by hand for each button, because the previous choice closed the panel and the
        // check for closing would otherwise pass without testing anything.
        screen.view->languageSelector->SetActive(true);
        TapInFrame(world, *buttons[i]);
        EXPECT_EQ(Selected(), codes[i]);
        EXPECT_EQ(world.prefs.GetString("locale"), codes[i]);
        EXPECT_FALSE(SelectorOn());
    }
    EXPECT_EQ(world.Clicks(), buttons.size()) << "one click per tap";
}

// The locale changes inside the tap; the event, the stored code and the closing come at the end of
// the frame, in that order.
TEST_F(LanguageHeader, TheChangeIsStoredAtTheEndOfTheFrameAfterTheEvent) {
    world.Start();
    screen.view->languageSelector->SetActive(true);
    std::vector<std::string> seen;
    // Records the state as the event is raised: the preference is not stored yet and the panel is
    // still open, so both changes must come after the listeners have run.
    BaseScreenControllerWithHeader::OnLanguageChanged.AddListener([&] {
        seen.push_back("event, stored '" + world.prefs.GetString("locale") + "', selector " +
                       (SelectorOn() ? "open" : "closed"));
    });
    // Queuing the tap lets the test look at the state right after the click, while the frame is
    // still running.
    world.scene.Dispatcher().Enqueue([&] {
        screen.view->ptLangBtn->onClick.Invoke();
        seen.push_back("tap, selected " + Selected() + ", stored '" + world.prefs.GetString("locale") + "'");
    });
    world.scene.RunFrame();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"tap, selected pt, stored ''", "event, stored '', selector open"}));
    EXPECT_EQ(world.prefs.GetString("locale"), "pt");
    EXPECT_FALSE(SelectorOn());
}

TEST_F(LanguageHeader, ChoosingTheSelectedLanguageAgainStillRaisesStoresAndCloses) {
    world.Start();
    TapInFrame(world, *screen.view->esLangBtn);
    // The first tap already stored "es", so the value is overwritten to make the second store
    // visible. The counter is added after that first tap too, and therefore expects 1.
    world.prefs.SetString("locale", "stale");
    int raised = 0;
    BaseScreenControllerWithHeader::OnLanguageChanged.AddListener([&] { ++raised; });
    screen.view->languageSelector->SetActive(true);
    TapInFrame(world, *screen.view->esLangBtn);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(world.prefs.GetString("locale"), "es");
    EXPECT_FALSE(SelectorOn());
}

TEST_F(LanguageHeader, TwoTapsInOneFrameStoreTheLastChoice) {
    world.Start();
    // Both clicks run in one queued action, so the work left for the end of the frame by "de" is
    // still waiting when "id" is chosen.
    world.scene.Dispatcher().Enqueue([&] {
        screen.view->deLangBtn->onClick.Invoke();
        screen.view->idLangBtn->onClick.Invoke();
    });
    world.scene.RunFrame();
    EXPECT_EQ(Selected(), "id");
    EXPECT_EQ(world.prefs.GetString("locale"), "id");
}

TEST_F(LanguageHeader, ListenersLiveWhileTheScreenIsOnAndNeverDouble) {
    world.Start();
    // Three off and on rounds: a listener that survived switching off would show in the zero
    // checks, and one added twice would make the final counts exceed 1.
    for (int i = 0; i < 3; ++i) {
        screen.object->SetActive(false);
        for (auto* button : LanguageButtons()) EXPECT_EQ(button->onClick.RuntimeListenerCount(), 0u);
        EXPECT_EQ(screen.view->languageBtn->onClick.RuntimeListenerCount(), 0u);
        screen.object->SetActive(true);
    }
    for (auto* button : LanguageButtons()) EXPECT_EQ(button->onClick.RuntimeListenerCount(), 1u);
    EXPECT_EQ(screen.view->languageBtn->onClick.RuntimeListenerCount(), 1u);
    TapInFrame(world, *screen.view->ruLangBtn);
    EXPECT_EQ(world.Clicks(), 1u);
}

}  // namespace
