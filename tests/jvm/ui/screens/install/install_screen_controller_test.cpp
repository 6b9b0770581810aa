// The install page's two installs against the real companion plugin and the built asset folder: the
// order of page, staging and hand-over, the missing game, a pack that cannot be read, and the manual
// install's saving pop-up until the plugin reports.
#include "ui/screens/install/install_screen_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/minecraft_plugin.h"
#include "jvm/install/bridge_scene.h"
#include "jvm/jvm_test_support.h"
#include "platform/engine/log.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/files/app_paths.h"
#include "platform/http/http_client.h"
#include "platform/java/java_host.h"
#include "ui/screens/app_flow_scene.h"

namespace {

namespace fs = std::filesystem;
using bridgetest::AssetPack;
using jvmtest::ReadBytes;

constexpr const char* kPack = "glow_ore_highlights.mcpack";

// Records, each time the result page is switched on, whether the pack was staged and opened by then.
struct StagingProbe : engine::Component {
    fs::path staged;
    const platform::RecordingOpener* opener = nullptr;
    bool armed = false;
    std::vector<std::string> seen;
    void OnEnable() override {
        if (armed)
            seen.push_back(std::string(fs::exists(staged) ? "staged" : "not staged") + ", " +
                           std::to_string(opener->Files().size()) + " opened");
    }
};

struct InstallFlow : ::testing::Test {
    bridgetest::FreshBridgeStatics statics;
    jvmtest::TempDir root;
    fs::path data = root.Path() / "data";
    fs::path game = root.Path() / "game";
    fs::path downloads = root.Path() / "downloads";
    platform::HttpClient http;
    platform::AppPaths paths;
    platform::java::JavaHost java;
    // Last, so that its scene goes first.
    screentest::AppFlowScene app;
    StagingProbe& probe = app.result.object->AddComponent<StagingProbe>();

    InstallFlow() {
        fs::create_directories(game);
        fs::create_directories(downloads);
        paths.persistentDataPath = data.string();
        paths.assetsPath = ADDON_ASSETS_DIR;
        paths.applicationIdentifier = bridgetest::kAppId;
        java.applicationIdentifier = bridgetest::kAppId;
        java.gameDataDir = game.string();
        java.downloadDir = downloads.string();
        auto& services = app.world.scene.Platform();
        services.http = &http;
        services.paths = &paths;
        services.java = &java;
        probe.staged = data / "addons" / kPack;
        probe.opener = &app.opener;
    }

    // The install page of mod 0, reached as the user reaches it; the plugin's reports close the
    // saving pop-up as the application core connects them.
    void OpenInstallPage(int id = 0) {
        app.Start();
        auto* plugin = MinecraftPlugin::Instance(app.world.scene);
        ASSERT_NE(plugin, nullptr);
        plugin->SetCallbacks(
            [this] { app.world.appCore->SavingSucceful(); },
            [this](const std::string& error) { app.world.appCore->SavingUnssucceful(error); });
        app.world.scene.Rand().QueueDraws({0.9f});
        app.world.windows->ShowAppDescriptionScreen(id);
        app.world.windows->ShowInstallModScreen(id);
        ASSERT_TRUE(app.install.On());
        probe.armed = true;
    }

    std::string MessageText() const { return app.message.view->messageText->Text(); }
};

// The result page says the pack is on its way: it opens once the opener has answered (through the
// dispatcher, in the frame of the tap), never before the pack is staged and opened.
TEST_F(InstallFlow, AutomaticInstallShowsTheResultPageOnceTheOpenerHasTakenThePack) {
    OpenInstallPage();
    app.install.view->installModButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 1u);
    EXPECT_EQ(ReadBytes(data / "addons" / kPack), ReadBytes(AssetPack(kPack)));
    EXPECT_EQ(app.opener.Files(), std::vector<std::string>{data.string() + "/addons/" + kPack});
    EXPECT_FALSE(app.result.On()) << "not before the opener's answer";
    app.world.RunFrames(1);
    EXPECT_EQ(probe.seen, std::vector<std::string>{"staged, 1 opened"});
    EXPECT_TRUE(app.result.On());
    EXPECT_FALSE(app.install.On()) << "the result page replaced the install page";
    EXPECT_FALSE(app.message.On());
}

// A second tap while the opener has not answered starts no second install.
TEST_F(InstallFlow, TapsWhileAnAutomaticInstallWaitsStartNothing) {
    OpenInstallPage();
    app.opener.HangNext();
    app.install.view->installModButton->onClick.Invoke();
    app.world.RunFrames(1);
    app.install.view->installModButton->onClick.Invoke();
    app.install.view->installModManuallyButton->onClick.Invoke();
    app.world.RunFrames(1);
    EXPECT_EQ(app.opener.Files().size(), 1u);
    EXPECT_FALSE(app.saving.On());
    EXPECT_FALSE(app.result.On());
    app.opener.Advance(2);
    app.world.RunFrames(1);
    EXPECT_TRUE(app.result.On());
}

TEST_F(InstallFlow, AFailedOpenerAndAFailedImportKeepTheInstallPageAndSaySo) {
    OpenInstallPage();
    engine::Log::Clear();
    app.opener.FailNext(4);
    jvmtest::WriteBytes(game / "resource_packs", "a file where the pack folder should be");
    app.install.view->installModButton->onClick.Invoke();
    app.world.RunFrames(1);
    EXPECT_FALSE(app.result.On());
    EXPECT_TRUE(app.install.On());
    EXPECT_TRUE(app.message.On());
    EXPECT_EQ(MessageText(), "The game's folder could not take the pack.");
    int errors = 0;
    for (const auto& line : engine::Log::Lines()) errors += line.level == engine::LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1) << "one error line with the cause";
    EXPECT_TRUE(jvmtest::LogHasContaining(engine::LogLevel::Error, "exited with status 4"));
    EXPECT_EQ(jvmtest::Listing(game), std::vector<std::string>{"resource_packs"});
}

TEST_F(InstallFlow, WithMinecraftMissingTheMessageShowsAndNothingIsStaged) {
    OpenInstallPage();
    fs::remove_all(game);
    app.install.view->installModButton->onClick.Invoke();
    EXPECT_TRUE(app.message.On());
    EXPECT_EQ(MessageText(), "Minecraft is not installed.");
    EXPECT_TRUE(app.install.On()) << "the install page stays beneath the message";
    EXPECT_FALSE(app.result.On());
    EXPECT_FALSE(fs::exists(data / "addons" / kPack));
    EXPECT_TRUE(app.opener.Files().empty());
}

TEST_F(InstallFlow, APackThatCannotBeReadKeepsTheInstallPageAndShowsTheInstallFailedMessage) {
    app.world.appCore->modDescriptions[0].modFileName = "no_such_pack.mcpack";
    OpenInstallPage();
    app.install.view->installModButton->onClick.Invoke();
    app.world.RunFrames(1);
    EXPECT_FALSE(app.result.On());
    EXPECT_TRUE(app.install.On());
    EXPECT_TRUE(app.message.On());
    EXPECT_EQ(MessageText(), "The pack could not be installed.");
    EXPECT_TRUE(app.opener.Files().empty());
    EXPECT_TRUE(jvmtest::LogHasContaining(engine::LogLevel::Error,
                                          "Automatic install of 'no_such_pack.mcpack' failed"));
}

TEST_F(InstallFlow, ManualInstallCoversThePageAtOnceAndHandsThePackOverATenthLater) {
    OpenInstallPage();
    app.install.view->installModManuallyButton->onClick.Invoke();
    EXPECT_EQ(app.world.Clicks(), 1u);
    EXPECT_TRUE(app.saving.On());
    EXPECT_TRUE(app.install.On()) << "the saving pop-up keeps the install page beneath it";
    EXPECT_EQ(app.saving.page->hide, app.install.page);

    app.world.RunFrames(5);
    EXPECT_FALSE(fs::exists(data / "addons" / kPack)) << "not before 0.1 s";
    EXPECT_TRUE(app.saving.On());
    app.world.RunFrames(3);
    EXPECT_EQ(ReadBytes(data / "addons" / kPack), ReadBytes(AssetPack(kPack)));
    EXPECT_EQ(ReadBytes(downloads / "Glow Ore Highlights.mcpack"), ReadBytes(AssetPack(kPack)))
        << "saved under the mod's save name";
    EXPECT_FALSE(app.saving.On()) << "the plugin's report closed the pop-up";
    EXPECT_TRUE(app.result.On());
    EXPECT_TRUE(app.install.On());
    EXPECT_TRUE(app.opener.Files().empty());
}

// The routine carries its own copy of the mod: a new Init before it runs changes nothing for it.
TEST_F(InstallFlow, ManualInstallSavesTheModOfTheTapEvenIfThePageChangesMod) {
    OpenInstallPage(0);
    app.install.view->installModManuallyButton->onClick.Invoke();
    app.install.controller->Init(1);
    app.world.RunFrames(10);
    EXPECT_TRUE(fs::exists(downloads / "Glow Ore Highlights.mcpack"));
    EXPECT_FALSE(fs::exists(downloads / "Bright Sky.mcpack"));
}

}  // namespace
