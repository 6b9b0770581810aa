/*
 * Runs the monkey, a seeded source of random use, against the whole app on a headless host. One
 * test compares the reports of equal and different seeds; the other breaks a rule between two runs
 * of the same monkey and looks for that fault in the second report. Both build a MonkeyApp first,
 * because the monkey works on its host, and each app gets its own temporary folders so that no run
 * sees another's files.
 */
#include "app/monkey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/component_catalogue.h"
#include "jvm/jvm_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/headless/headless_host.h"

namespace {

namespace fs = std::filesystem;

// The app on the shipped layout with folders of its own, as the monkey's entry point starts it.
struct MonkeyApp {
    // Declared before the host so that it is destroyed after it: the host's data, game and
    // download paths lie inside this folder.
    jvmtest::TempDir root;
    std::unique_ptr<headless::HeadlessHost> host;

    explicit MonkeyApp(std::uint64_t seed) {
        headless::HeadlessOptions options;
        options.app.assetsDir = ADDON_ASSETS_DIR;
        options.app.dataDir = (root.Path() / "data").string();
        options.app.gameDir = (root.Path() / "game").string();
        options.app.downloadsDir = (root.Path() / "downloads").string();
        options.app.seed = seed;
        options.freshData = true;
        options.resetStatics = &ResetAppStatics;
        fs::create_directories(root.Path() / "game");
        host = std::make_unique<headless::HeadlessHost>(options, &RegisterAppComponents);
    }
};

// The seed goes to both the app and the monkey, since either may draw random numbers. A new app
// for each call keeps state from one run out of the next.
app::MonkeyReport RunFor(std::uint64_t seed, double seconds) {
    MonkeyApp app(seed);
    app::Monkey monkey(*app.host, seed);
    return monkey.Run(seconds);
}

TEST(Monkey, ASeedRepeatsItsRunEventForEventAndTheAppKeepsEveryRule) {
    const auto first = RunFor(7, 240);
    const auto again = RunFor(7, 240);
    const auto other = RunFor(8, 240);
    EXPECT_TRUE(first.Passed()) << first.violation;
    EXPECT_TRUE(other.Passed()) << other.violation;
    EXPECT_EQ(first.frames, again.frames);
    // The counts are kept by kind of event, so equality here means the same number of taps, keys
    // and so on.
    EXPECT_EQ(first.events, again.events);
    EXPECT_EQ(first.screens, again.screens);
    EXPECT_EQ(first.automaticInstalls, again.automaticInstalls);
    EXPECT_EQ(first.manualInstalls, again.manualInstalls);
    EXPECT_NE(first.events, other.events) << "another seed, another run";
    // Four minutes of random use reach well past the main menu.
    EXPECT_GE(first.screens.size(), 5u);
    // A kind that did not occur makes at() throw, which fails the test as well.
    EXPECT_GE(first.events.at("tap"), 50);
    EXPECT_GE(first.events.at("key"), 10);
}

// A monkey that cannot see a broken rule proves nothing: each fault here is put in by hand while the
// monkey runs, and must be the one it reports.
TEST(Monkey, ItReportsEachBrokenRule) {
    struct Bound {
        void Hit() {}
    };
    struct Case {
        const char* name;
        std::function<void(MonkeyApp&, Bound&)> breakIt;
        // Text to be found somewhere in the violation, not the whole message.
        std::string reported;
    } cases[] = {
        {"a listener attached twice",
         [](MonkeyApp& app, Bound& bound) {
             auto* button =
                 app.host->App().Scene().Find("MainMenu/toModsButton")->GetComponent<engine::Button>();
             button->onClick.AddListener(&bound, &Bound::Hit);
             button->onClick.AddListener(&bound, &Bound::Hit);
         },
         "'MainMenu/SafeArea/toModsButton' has a click listener attached more than once"},
        {"a torn preference file",
         [](MonkeyApp& app, Bound&) {
             jvmtest::WriteBytes(app.host->App().Prefs().Path(), "{\"sound\": 1, \"loc");
         },
         "cannot be read"},
        {"an exception at the engine's boundary",
         [](MonkeyApp& app, Bound&) {
             app.host->App().Scene().Dispatcher().Enqueue(
                 [] { throw std::runtime_error("broken on purpose"); });
         },
         "an exception reached the engine's boundary: Exception in dispatched action: broken on purpose"},
        {"a saving pop-up with no install",
         [](MonkeyApp& app, Bound&) { app.host->App().Scene().Find("SavingScreen")->SetActive(true); },
         "the saving pop-up came on with no manual install started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the app so that it outlives it: the first case leaves the button with
        // listeners that point at this object.
        Bound bound;
        MonkeyApp app(3);
        app::Monkey monkey(*app.host, 3);
        // A run without faults comes first, so a violation in the second run can be put down to
        // breakIt.
        ASSERT_TRUE(monkey.Run(10).Passed());
        c.breakIt(app, bound);
        // The same monkey carries on with the same app; the queued exception, for one, is thrown
        // only once frames run again.
        const auto report = monkey.Run(5);
        // An empty violation fails here too, as none of the expected texts is empty.
        EXPECT_NE(report.violation.find(c.reported), std::string::npos) << report.violation;
        EXPECT_FALSE(report.lastEvents.empty());
    }
}

}  // namespace
