/*
 * Checks a label that cycles through one, two and three dots and then the bare text, one state per
 * delay. Starting the animation fetches the localized text and shows the next state at once; a
 * routine then steps on each second, which is four frames here. The position in the cycle belongs
 * to the animator and outlives a stop, so a restart goes on from where it was. The animation runs
 * on request or, with animateWhileEnabled, along with the object.
 */
#include "ui/screens/loading/loading_text_animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/widgets/text_label.h"
#include "platform/localization/string_table.h"
#include "ui/framework/framework_scene.h"
#include "ui/screens/screen_test_support.h"

namespace {

using frameworktest::FrameworkScene;

constexpr const char* kText = "Versions 1.19 and up";

// A busy label with a one-second step, on quarter-second frames.
struct BusyLabel : ::testing::Test {
    // The members build in this order: the world first, since the object hangs from its canvas,
    // then the label, then the animator beside it on the same object.
    FrameworkScene world{0.25};
    engine::GameObject& object = world.canvas->AddChild("Busy");
    engine::TextLabel& label = object.AddComponent<engine::TextLabel>();
    LoadingTextAnimator& animator = object.AddComponent<LoadingTextAnimator>();

    BusyLabel() {
        animator.localizationKey = "versions_1";
        label.SetText("layout text");
    }

    // Starts the animation inside a frame, as a layout binding would.
    void Start() {
        screentest::InFrame(world, [this] { animator.StartTextAnimation(); });
    }

    // The label once per second, starting now.
    std::vector<std::string> EverySecond(int count) {
        // The label is read before time moves, so the first entry is the state at the call and n
        // entries cover n seconds.
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(label.Text());
            screentest::RunFor(world, 1.0);
        }
        return out;
    }
};

TEST_F(BusyLabel, ShowsOneTwoThreeDotsThenTheBareTextOneStatePerDelay) {
    world.Start();
    EXPECT_EQ(label.Text(), "layout text") << "nothing starts the animation by itself";
    Start();
    const std::string t = kText;
    EXPECT_EQ(EverySecond(6), (std::vector<std::string>{t + ".", t + "..", t + "...", t, t + ".", t + ".."}));
}

TEST_F(BusyLabel, ARestartContinuesTheCycleWithAFreshlyFetchedText) {
    world.Start();
    Start();
    screentest::RunFor(world, 1.0);
    ASSERT_EQ(label.Text(), std::string(kText) + "..");
    animator.StopTextAnimation();
    screentest::RunFor(world, 3.0);
    EXPECT_EQ(label.Text(), std::string(kText) + "..") << "stopped";

    // Replaces the text behind the same key while the animation is stopped. The restart must fetch
    // it again, and as the cycle stood at two dots, it goes on with three and then the bare text.
    world.localization.AddTable(platform::localization::StringTable::ParseCsv("key,en\nversions_1,Loading\n",
                                                                              "Translations", "test"));
    Start();
    EXPECT_EQ(EverySecond(2), (std::vector<std::string>{"Loading...", "Loading"}));
}

TEST_F(BusyLabel, StartingTwiceLeavesOneDotRoutine) {
    world.Start();
    // Other routines may already be running, so only the difference is checked.
    const auto routinesBefore = world.scene.Routines().Count();
    screentest::InFrame(world, [this] {
        animator.StartTextAnimation();
        animator.StartTextAnimation();
    });
    EXPECT_EQ(world.scene.Routines().Count(), routinesBefore + 1);
    const std::string t = kText;
    // Both starts step at once, to one dot and then two, so the list begins with two. A leftover
    // first routine would then step twice a second and skip states.
    EXPECT_EQ(EverySecond(3), (std::vector<std::string>{t + "..", t + "...", t})) << "one step per delay";
}

TEST_F(BusyLabel, AnimateWhileEnabledRunsTheAnimationExactlyWhileTheObjectIsOn) {
    // Set before the scene starts, because enabling the object is what reads it.
    animator.animateWhileEnabled = true;
    world.Start();
    const std::string t = kText;
    EXPECT_EQ(label.Text(), t + ".") << "started when the object was enabled at scene start";
    screentest::RunFor(world, 1.0);
    object.SetActive(false);
    EXPECT_FALSE(animator.animationJob.has_value());
    screentest::RunFor(world, 3.0);
    EXPECT_EQ(label.Text(), t + "..");
    object.SetActive(true);
    // No frame runs between enabling and this check: the third state is shown inside SetActive.
    EXPECT_EQ(label.Text(), t + "...");
}

// Stands in for the application core, which selects the saved language on its first frame.
struct SelectsPortugueseOnFirstFrame : engine::Component {
    platform::localization::LocalizationSystem* localization = nullptr;
    void OnFirstFrame() override {
        localization->SetSelectedLocale(platform::localization::Locale::FromCode("pt"));
    }
};

TEST(BusyLabelAtSceneStart, ShowsTheLanguageSelectedOnTheFirstFrameNotTheStartUpOne) {
    FrameworkScene world{0.25};
    world.localization.AddTable(platform::localization::StringTable::ParseCsv(
        "key,en,pt\nloading_text,Loading,Carregando\n", "Translations", "test"));
    // Attached before the label, as the application core comes before every screen.
    world.app->AddComponent<SelectsPortugueseOnFirstFrame>().localization = &world.localization;
    auto& object = world.canvas->AddChild("Busy");
    auto& label = object.AddComponent<engine::TextLabel>();
    auto& animator = object.AddComponent<LoadingTextAnimator>();
    animator.localizationKey = "loading_text";
    animator.animateWhileEnabled = true;

    world.Start();
    // Fetching the text on enabling would give the English one, as Portuguese is selected only
    // during the first frame.
    EXPECT_EQ(label.Text(), "Carregando.");
    screentest::RunFor(world, 1.0);
    EXPECT_EQ(label.Text(), "Carregando..");
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(label.Text(), "Carregando...") << "a later enabling starts the animation at once";
}

}  // namespace
