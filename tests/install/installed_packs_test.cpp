#include "install/installed_packs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/app_core.h"
#include "install/pack_manifest.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/files/app_paths.h"
#include "platform/java/java_host.h"
#include "platform/localization/localized_text.h"
#include "support/temp_folder.h"
#include "ui/screens/mod_selection/installed_badge.h"

namespace {

namespace fs = std::filesystem;

// Two catalogue entries (the shipped Pastel Wool and Crisp Tools), an InstalledPacks over a game folder
// of the test's own, and one badge per entry, as the layout lays them out.
class InstalledPacksTest : public ::testing::Test {
protected:
    explicit InstalledPacksTest(bool deterministic = false) {
        paths.assetsPath = ADDON_ASSETS_DIR;
        java.gameDataDir = game.Path();
        auto& services = scene->Platform();
        services.paths = &paths;
        services.java = &java;
        services.deterministic = deterministic;
        // Off: the app core's own hooks need services this scene does not have.
        auto& coreObject = scene->CreateRoot("Core", false);
        core = &coreObject.AddComponent<AppCore>();
        core->modDescriptions = {{"Pastel Wool.mcpack", "pastel_wool.mcpack"},
                                 {"Crisp Tools.mcpack", "crisp_tools.mcpack"}};
        auto& packsObject = scene->CreateRoot("Packs");
        packs = &packsObject.AddComponent<InstalledPacks>();
        for (int id = 0; id < 2; ++id) {
            auto& item = scene->CreateRoot("ModItem" + std::to_string(id));
            auto& badge = item.AddComponent<InstalledBadge>();
            badge.modId = id;
            badge.badge = &item.AddChild("installedBadge", false);
            badge.background = &badge.badge->AddComponent<engine::Image>();
            badge.caption =
                &badge.badge->AddChild("Label").AddComponent<platform::localization::LocalizedText>();
            badges[id] = &badge;
        }
        // Filled by hand: the container would want every service the app core needs.
        packs->appCore = core;
        for (auto* badge : badges) badge->installedPacks = packs;
    }

    std::string UuidOf(const std::string& file) {
        return install::ReadPackManifest(std::string(ADDON_ASSETS_DIR) + "/addons/" + file).uuid;
    }
    void GamePack(const std::string& name, const std::string& uuid, const std::string& version) {
        fs::create_directories(game.Join("resource_packs/" + name));
        std::ofstream(game.Join("resource_packs/" + name + "/manifest.json"))
            << R"({"format_version": 2, "header": {"uuid": ")" << uuid << R"(", "version": )" << version
            << "}}";
    }
    // Frames until the scans asked for so far have answered; a scan is a few file reads.
    void RunUntilAnswers(int answers) {
        for (long i = 0; i < 10'000'000 && packs->Answers() < answers; ++i) {
            scene->RunFrame();
            std::this_thread::yield();
        }
        ASSERT_EQ(packs->Answers(), answers);
    }
    bool Shown(int id) const { return badges[id]->badge->ActiveSelf(); }
    const std::string& CaptionKey(int id) const { return badges[id]->caption->key; }

    testsupport::TempFolder game;
    platform::AppPaths paths;
    platform::java::JavaHost java;
    engine::VirtualClock clock;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>(clock);
    AppCore* core = nullptr;
    InstalledPacks* packs = nullptr;
    InstalledBadge* badges[2] = {};
};

TEST_F(InstalledPacksTest, BadgesShowWhatTheGameHoldsOnceAFrameTakesTheScansAnswer) {
    GamePack("wool", UuidOf("pastel_wool.mcpack"), "[1, 0, 0]");
    GamePack("tools", UuidOf("crisp_tools.mcpack"), "[0, 9, 0]");
    scene->Start();
    EXPECT_FALSE(Shown(0)) << "nothing is known before the first answer";
    RunUntilAnswers(1);
    EXPECT_EQ(packs->StatusOf(0), install::PackStatus::Installed);
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(CaptionKey(0), "ui_badge_installed");
    EXPECT_EQ(badges[0]->background->GetColor(), badges[0]->installedColor);
    EXPECT_EQ(packs->StatusOf(1), install::PackStatus::UpdateAvailable);
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(CaptionKey(1), "ui_badge_update");
    EXPECT_EQ(badges[1]->background->GetColor(), badges[1]->updateColor);
    EXPECT_EQ(packs->StatusOf(2), install::PackStatus::Unknown);

    // The game takes the new version and drops the other pack: a rescan is what tells the badges.
    GamePack("tools", UuidOf("crisp_tools.mcpack"), "[1, 0, 0]");
    fs::remove_all(game.Join("resource_packs/wool"));
    scene->RunFrame();
    EXPECT_TRUE(Shown(0)) << "no scan was asked for";
    packs->Rescan();
    RunUntilAnswers(2);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(CaptionKey(1), "ui_badge_installed");
}

TEST_F(InstalledPacksTest, AGameFolderThatCannotBeReadShowsNoBadge) {
    java.gameDataDir = game.Join("missing");
    scene->Start();
    RunUntilAnswers(1);
    EXPECT_EQ(packs->StatusOf(0), install::PackStatus::Unknown);
    EXPECT_FALSE(Shown(0));
    EXPECT_FALSE(Shown(1));
}

TEST_F(InstalledPacksTest, ComingBackToTheFrontAsksForAScan) {
    scene->Start();
    RunUntilAnswers(1);
    GamePack("wool", UuidOf("pastel_wool.mcpack"), "[1, 0, 0]");
    scene->SetPaused(true);
    scene->SetPaused(false);
    RunUntilAnswers(2);
    EXPECT_TRUE(Shown(0));
}

TEST_F(InstalledPacksTest, EndingTheSceneWhileAScanRunsWaitsForItAndDropsItsAnswer) {
    for (int i = 0; i < 50; ++i) GamePack("p" + std::to_string(i), UuidOf("pastel_wool.mcpack"), "[1, 0, 0]");
    scene->Start();
    scene->RunFrame();  // the scan starts here, on its own thread
    // A thread still joinable when its component goes ends the process (std::terminate); one that
    // writes into a freed component is what the sanitizer builds report.
    scene.reset();
}

}  // namespace
