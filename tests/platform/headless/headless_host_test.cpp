/*
 * Takes HeadlessHost through first start, frames, restart and a start that fails. A restart ends
 * the app, calls resetStatics and starts a new app on the same data folder. The tests separate
 * what begins anew, such as the frame count and virtual time, from what carries on, such as
 * preferences, the wall clock and the recordings. ScenarioProbe::live tells whether an app's
 * component exists at a given moment.
 */
#include "platform/headless/headless_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/engine/scene.h"
#include "platform/prefs/pref_store.h"
#include "tests/platform/headless/headless_test_support.h"

namespace headless {
namespace {

using headless_test::ProbeCatalogue;
using headless_test::ProbeOptions;
using headless_test::ScenarioProbe;

TEST(HeadlessHost, FreshDataEmptiesTheFolderOnlyBeforeTheFirstStart) {
    testsupport::TempFolder data, assets;
    std::filesystem::create_directories(data.Join("addons"));
    std::ofstream(data.Join("addons/pack.mcpack")) << "x";
    // With a file in a subfolder and a stored preference, the emptying has to reach below the top
    // level and happen before the app reads its preferences.
    std::ofstream(data.Join("prefs.json")) << R"({"count": 7})";

    auto options = ProbeOptions(data, assets);
    options.freshData = true;
    HeadlessHost host(options, ProbeCatalogue());
    EXPECT_FALSE(std::filesystem::exists(data.Join("addons/pack.mcpack")));
    EXPECT_FALSE(host.App().Prefs().HasKey("count"));

    host.App().Prefs().SetInt("count", 3);
    // freshData is still set in the options the host was given, so a host that emptied the folder
    // at each start would lose the count of 3.
    host.Restart();
    EXPECT_EQ(host.App().Prefs().GetInt("count"), 3);
}

TEST(HeadlessHost, KeepsTheDataFolderWithoutFreshData) {
    testsupport::TempFolder data, assets;
    std::ofstream(data.Join("prefs.json")) << R"({"count": 7})";
    HeadlessHost host(ProbeOptions(data, assets), ProbeCatalogue());
    EXPECT_EQ(host.App().Prefs().GetInt("count"), 7);
}

TEST(HeadlessHost, RefusesToEmptyNoFolderOrARoot) {
    EXPECT_THROW(HeadlessHost::EmptyFolder(""), std::runtime_error);
    EXPECT_THROW(HeadlessHost::EmptyFolder("/"), std::runtime_error);
    // This path is the root only once the dots are resolved; comparing the text with "/" would let
    // it through.
    EXPECT_THROW(HeadlessHost::EmptyFolder("/tmp/.."), std::runtime_error);

    testsupport::TempFolder parent;
    std::ofstream(parent.Join("file")) << "x";
    // A plain file is refused, whereas a folder that does not exist yet is created along with its
    // parent.
    EXPECT_THROW(HeadlessHost::EmptyFolder(parent.Join("file")), std::runtime_error);
    HeadlessHost::EmptyFolder(parent.Join("new/data"));
    EXPECT_TRUE(std::filesystem::is_directory(parent.Join("new/data")));
}

TEST(HeadlessHost, RestartEndsTheAppResetsStaticsAndStartsANewOne) {
    testsupport::TempFolder data, assets;
    auto options = ProbeOptions(data, assets);
    std::vector<int> liveProbesAtReset;
    // Notes how many probes are alive at each reset. A 0 means that the old app is completely gone
    // and the new one not yet built; a reset at the wrong moment would note a 1. The vector is
    // declared before the host, so the reference stays valid for the host's whole life.
    options.resetStatics = [&] { liveProbesAtReset.push_back(ScenarioProbe::live); };
    HeadlessHost host(options, ProbeCatalogue());
    EXPECT_EQ(ScenarioProbe::live, 1);
    // One entry already: the reset also runs ahead of the very first app.
    ASSERT_EQ(liveProbesAtReset, std::vector<int>{0});

    host.RunFrames(30);
    EXPECT_EQ(host.App().Scene().FrameCount(), 30u);
    host.Restart();
    // The reset ran between the old app's end and the new one's start.
    EXPECT_EQ(liveProbesAtReset, (std::vector<int>{0, 0}));
    EXPECT_EQ(ScenarioProbe::live, 1);
    EXPECT_EQ(host.Restarts(), 1);
    EXPECT_EQ(host.App().Scene().FrameCount(), 0u);
    EXPECT_TRUE(host.App().Scene().Started());
}

TEST(HeadlessHost, VirtualTimeStartsAgainAtRestartWhileTheWallClockGoesOn) {
    testsupport::TempFolder data, assets;
    auto options = ProbeOptions(data, assets);
    options.frameStep = 0.25;
    HeadlessHost host(options, ProbeCatalogue());
    host.RunFrames(8);
    EXPECT_DOUBLE_EQ(host.Clock().Time(), 2.0);
    host.Clock().MoveWallClock(-3600);
    host.Restart();
    EXPECT_DOUBLE_EQ(host.Clock().Time(), 0.0);
    EXPECT_DOUBLE_EQ(host.Clock().DeltaTime(), 0.25);
    // The 8 frames of 0.25 s moved the wall clock forward by 2 s and MoveWallClock took it back by
    // 3600 s, so it stands at -3598 s from its start. The restart set only virtual time back to 0.
    auto wall = std::chrono::duration<double>(host.Clock().Now() - headless_test::kWallStart).count();
    EXPECT_NEAR(wall, 2.0 - 3600, 1e-3);
}

TEST(HeadlessHost, RecordingsGoOnAcrossARestart) {
    testsupport::TempFolder data, assets;
    HeadlessHost host(ProbeOptions(data, assets), ProbeCatalogue());
    host.App().Parts().opener.OpenAddress("https://example.org/a");
    host.App().Parts().audio.PlayOneShot("sounds/click.wav", 1);
    host.Restart();
    host.App().Parts().audio.PlayOneShot("sounds/click.wav", 1);
    EXPECT_EQ(host.Opener().Addresses(), std::vector<std::string>{"https://example.org/a"});
    // One play before the restart and one after it make 2; a recorder created anew with the app
    // would count 1.
    EXPECT_EQ(host.Audio().PlayCount(), 2u);
    // The new app reaches the same recorders.
    EXPECT_EQ(&host.App().Parts().opener, &host.Opener());
}

TEST(HeadlessHost, AnUnusableLayoutFailsTheStart) {
    testsupport::TempFolder data, assets;
    auto options = ProbeOptions(data, assets);
    options.app.layoutFile = data.Join("missing.json");
    // The constructor starts the first app itself, so the missing layout file surfaces here as an
    // exception.
    EXPECT_ANY_THROW(HeadlessHost(options, ProbeCatalogue()));
}

}  // namespace
}  // namespace headless
