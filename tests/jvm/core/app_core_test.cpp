// The application core's start-up on the spine layout: the language restore on the first frame and
// the hand-over of the plugin callbacks half a second later, with the real companion plugin.
#include "core/app_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/component_catalogue.h"
#include "install/minecraft_plugin.h"
#include "jvm/jvm_test_support.h"
#include "platform/audio/audio.h"
#include "platform/engine/clock.h"
#include "platform/files/recording_opener.h"
#include "platform/host/app_instance.h"
#include "platform/java/java_error.h"
#include "platform/screen/screen.h"

namespace {

namespace fs = std::filesystem;

// The source pack of both installs in the test; only the name it is saved under differs.
constexpr const char* kPack = "glow_ore_highlights.mcpack";

// The constructor builds the app but does not start it. The test calls Start and RunFrame itself,
// so it can look at the state between those steps.
class AppCoreStartUp {
  public:
    explicit AppCoreStartUp(const std::optional<std::string>& storedLocale) {
        fs::create_directories(game);
        // Has to come before the app is built on the same data folder. The store is a temporary,
        // gone at the end of the statement, so the app reads the locale from the file. With
        // nullopt no preference is written.
        if (storedLocale)
            platform::PrefStore((data / "prefs.json").string()).SetString("locale", *storedLocale);
        host::AppOptions options;
        options.assetsDir = ADDON_ASSETS_DIR;
        options.dataDir = data.string();
        options.layoutFile = ADDON_TEST_DATA_DIR "/layouts/spine.json";
        options.gameDir = game.string();
        options.downloadsDir = downloads.string();
        // Class-level state outlives a fixture, and the test builds one per case, so it is cleared
        // before the new app can see it.
        ResetAppStatics();
        app.emplace(options, host::HostParts{clock, opener, audio, screen, nullptr, true},
                    &RegisterAppComponents);
    }
    ~AppCoreStartUp() {
        // The app goes first, while the statics and the parts it was given still exist; only then
        // is the class-level state cleared.
        app.reset();
        ResetAppStatics();
        // The plugin's callbacks are set on a Java class, not on this object, so they would
        // outlive the fixture. The cast gives the null argument an object type.
        platform::java::CallStaticVoid("com.mcpe.mcplugin.PluginMinecraft", "SetCallbacks",
                                       {static_cast<const platform::java::JavaObject*>(nullptr)});
    }

    std::string Selected() {
        const auto& locale = app->Localization().SelectedLocale();
        // The placeholder keeps "nothing selected" apart from every real code, which the
        // unknown-locale case relies on.
        return locale ? locale->code : "(none)";
    }
    bool BridgeExists() { return app->Scene().Find("AddonInstaller") != nullptr; }

    // Must stay ahead of the three paths, whose initialisers call root.Path(): members are
    // initialised in the order of declaration.
    jvmtest::TempDir root;
    fs::path data = root.Path() / "data";
    fs::path game = root.Path() / "game";
    fs::path downloads = root.Path() / "downloads";
    engine::VirtualClock clock;
    platform::RecordingOpener opener;
    platform::RecordingAudio audio;
    platform::FixedScreen screen;
    // Optional, because it can be built only after the constructor has prepared the folders and
    // the stored locale.
    std::optional<host::AppInstance> app;
};

// What a report of the plugin reaches: the window manager's HideSavingPopup. The spine layout has no
// pop-up, so the window manager says so, and that failure comes back out of ApplyMod.
std::string ReportOutcome(MinecraftPlugin& plugin, const std::string& saveName) {
    try {
        plugin.AddModFromAppManually(kPack, saveName);
    } catch (const platform::java::JavaError& e) {
        return e.javaMessage();
    }
    // Reached only if nothing was thrown; the text differs from the expected message, so the
    // comparison then fails readably.
    return "(no failure)";
}

TEST(AppCore, RestoresTheLanguageAtTheFirstFrameThenHandsOverThePluginCallbacksHalfASecondLater) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string selected;
    } cases[] = {
        {"no stored locale: the start-up choice stays", std::nullopt, "en"},
        {"a stored locale is selected", "pt", "pt"},
        {"a stored code that no locale has selects none", "xx", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppCoreStartUp s(c.stored);
        s.app->Start();
        // Holds for the stored "pt" and "xx" as well, so a restore done too early, inside Start,
        // would show here.
        EXPECT_EQ(s.Selected(), "en") << "nothing is restored before the first frame";
        s.app->RunFrame();
        EXPECT_EQ(s.Selected(), c.selected);

        // The frame in which the bridge appears, by the time at its start.
        double appearedAt = -1;
        // The limit in virtual time makes a bridge that never appears fail the checks below
        // instead of looping for ever.
        while (appearedAt < 0 && s.clock.Time() < 2.0) {
            const double frameTime = s.clock.Time();
            s.app->RunFrame();
            if (s.BridgeExists()) appearedAt = frameTime;
        }
        // If the bridge never came, appearedAt is still -1 and fails here. The small tolerance
        // absorbs rounding in the summed frame times.
        EXPECT_GE(appearedAt, 0.5 - 1e-6);
        // 1.5 / 60 is 0.025, so the limit is 0.525. With frames of 1/60 second, one frame late
        // (about 0.517) passes and two (about 0.533) fail.
        EXPECT_LT(appearedAt, 0.5 + 1.5 / 60);
        // Stops the test before the pointer from Instance is dereferenced.
        ASSERT_TRUE(s.BridgeExists());

        MinecraftPlugin& plugin = *MinecraftPlugin::Instance(s.app->Scene());
        const std::string closesThePopup =
            "WindowsManager: the setting 'savingScreenController' names no screen";
        EXPECT_EQ(ReportOutcome(plugin, "Saved.mcpack"), closesThePopup) << "success report";
        // Both reports end in the same message, so the saved file is what shows that this install
        // succeeded.
        EXPECT_TRUE(fs::is_regular_file(s.downloads / "Saved.mcpack"));
        EXPECT_EQ(ReportOutcome(plugin, "../Refused.mcpack"), closesThePopup)
            << "error report: it closes the pop-up too";
    }
}

}  // namespace
