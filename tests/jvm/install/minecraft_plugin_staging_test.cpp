// Staging packs from the asset folder into the data folder, and the network path that downloads a
// pack (against a local HTTP server) and hands it to the plugin.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "install/minecraft_plugin.h"
#include "jvm/install/bridge_scene.h"
#include "jvm/jvm_test_support.h"
#include "support/local_http_server.h"

namespace {

namespace fs = std::filesystem;
using bridgetest::AssetPack;
using bridgetest::BridgeScene;
using bridgetest::kPack;
using bridgetest::Reports;
using engine::LogLevel;
using jvmtest::Listing;
using jvmtest::LogHasContaining;
using jvmtest::ReadBytes;
using jvmtest::WriteBytes;

// Stages the same pack twice with the staged file spoiled in between, then compares bytes with the
// source and lists the addons folder, so a stale copy and a stray temporary file would both fail
// the test.
TEST(MinecraftPluginStaging, StagingTwiceLeavesOneWholeCopyOfTheSource) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    ASSERT_TRUE(plugin.MoveToPersistFolderInternal(kPack));
    // The different content makes the second call prove something: a staging that skipped a file
    // already present would also return true, but would leave these bytes behind.
    WriteBytes(s.Staged(kPack), "left over from an older version");
    ASSERT_TRUE(plugin.MoveToPersistFolderInternal(kPack));
    EXPECT_EQ(ReadBytes(s.Staged(kPack)), ReadBytes(AssetPack(kPack)));
    EXPECT_EQ(Listing(s.data / "addons"), std::vector<std::string>{kPack});
}

TEST(MinecraftPluginStaging, AMissingAddonsFolderIsCreatedWithItsParents) {
    BridgeScene s;
    s.paths.persistentDataPath = (s.root.Path() / "not" / "yet").string();
    MinecraftPlugin& plugin = s.Plugin();
    // Checked after the plugin has been obtained, so the folders that exist later can be put down
    // to the staging call and not to setting up the scene.
    ASSERT_FALSE(fs::exists(s.root.Path() / "not"));
    ASSERT_TRUE(plugin.MoveModToPersistFolder(kPack));
    EXPECT_EQ(ReadBytes(s.root.Path() / "not" / "yet" / "addons" / kPack), ReadBytes(AssetPack(kPack)));
}

TEST(MinecraftPluginStaging, ARelativeAssetFolderIsReadFromTheWorkingFolder) {
    BridgeScene s;
    s.paths.assetsPath = fs::relative(ADDON_ASSETS_DIR, fs::current_path()).string();
    // Guards the premise of the test: with an absolute path the staging below would pass without
    // ever resolving anything against the working folder.
    ASSERT_FALSE(s.paths.assetsPath.starts_with('/'));
    ASSERT_TRUE(s.Plugin().MoveToPersistFolderInternal(kPack));
    EXPECT_EQ(ReadBytes(s.Staged(kPack)), ReadBytes(AssetPack(kPack)));
}

// Each row makes staging fail for another reason and runs both install routes, automatic and
// manual, on the same plugin. The reason must come through in the outcome, the warning,
// LastStagingError and the error callback, while files already on disk stay untouched.
TEST(MinecraftPluginStaging, APackThatCannotBeReadIsNeitherWrittenNorHandedOn) {
    struct Case {
        const char* name;
        std::string modName;
        std::string logged;  // a part of the error line
        // Rows that leave this out run with the ordinary limit; the last row sets 16 bytes, so a
        // pack that is otherwise good fails on its size alone.
        std::uint64_t packByteLimit = platform::ReadLimits{}.packBytes;
    } cases[] = {
        {"missing from the assets", "missing.mcpack",
         std::string(ADDON_ASSETS_DIR) + "/addons/missing.mcpack"},
        {"empty name", "", "Refused pack name: ''"},
        {"outside the addons folder", "../layouts/x.json", "Refused pack name: '../layouts/x.json'"},
        {"larger than the pack limit", kPack, "the body is larger than 16 bytes", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeScene s;
        MinecraftPlugin& plugin = s.Plugin();
        plugin.packByteLimit = c.packByteLimit;
        Reports::Connect(plugin, s.reports);
        // An older copy is planted just for plain file names. A name with a slash, such as
        // ../layouts/x.json, would make this set-up step itself write outside the addons folder.
        if (!c.modName.empty() && c.modName.find('/') == std::string::npos)
            WriteBytes(s.Staged(c.modName), "older copy");

        const auto outcome = s.AutoInstall(c.modName);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::StagingFailed);
        EXPECT_NE(outcome->error.find(c.logged), std::string::npos) << outcome->error;
        EXPECT_TRUE(s.opener.Files().empty());
        // The error line is the caller's, who knows which install failed; the bridge only warns.
        EXPECT_TRUE(LogHasContaining(LogLevel::Warning, c.logged));
        EXPECT_NE(plugin.LastStagingError().find(c.logged), std::string::npos) << plugin.LastStagingError();

        // The manual install reports through the error callback, so the saving pop-up closes.
        plugin.AddModFromAppManually(c.modName, "Saved.mcpack");
        // The reports were connected before the automatic install ran, so a count of one also
        // shows that the automatic route did not use the callback: it returned its failure in the
        // outcome, and this single report belongs to the manual call.
        ASSERT_EQ(s.reports->all.size(), 1u);
        EXPECT_FALSE(s.reports->all[0].success);
        EXPECT_NE(s.reports->all[0].error.find(c.logged), std::string::npos) << s.reports->all[0].error;

        EXPECT_TRUE(Listing(s.downloads).empty());
        EXPECT_FALSE(fs::exists(s.root.Path() / "layouts"));
        // An earlier copy is left as it was: a staging that fails loses nothing.
        if (!c.modName.empty() && c.modName.find('/') == std::string::npos) {
            EXPECT_EQ(ReadBytes(s.Staged(c.modName)), "older copy");
            // The listing adds to the byte check above that no partly written or temporary file
            // stays beside the older copy.
            EXPECT_EQ(Listing(s.data / "addons"), std::vector<std::string>{c.modName});
        } else if (fs::exists(s.data / "addons")) {
            // For a refused name the addons folder may or may not have been made; if it is there,
            // it must hold nothing.
            EXPECT_TRUE(Listing(s.data / "addons").empty());
        }
    }
}

TEST(MinecraftPluginStaging, ASuccessfulStagingClearsTheLastError) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    // The failure comes first so that there is an error to clear; otherwise the last check would
    // also pass on a plugin that never resets it.
    EXPECT_FALSE(plugin.MoveToPersistFolderInternal("missing.mcpack"));
    EXPECT_FALSE(plugin.LastStagingError().empty());
    EXPECT_TRUE(plugin.MoveToPersistFolderInternal(kPack));
    EXPECT_EQ(plugin.LastStagingError(), "");
}

// The network path: events and plugin reports as they arrive.
struct Download {
    // Index i here and in progressTimes describes the same report: the listener appends to both
    // together.
    std::vector<float> progress;
    std::vector<double> progressTimes;
    // Unset means the event was never raised, which tests tell apart from an event raised with
    // false.
    std::optional<bool> completed;
    double completedAt = -1;
    bool fileWhenCompleted = false;
    std::string lastModNameWhenCompleted;
    std::string lastModNameAtApplyMod;

    // The listeners keep references to this object and to the scene, so both must stay in place
    // for as long as events can arrive; modName is copied into the completion listener. File and
    // preference are read inside the callbacks, because afterwards only the final state would be
    // visible, not the order in which it came about.
    void Watch(BridgeScene& s, MinecraftPlugin& plugin, const std::string& modName) {
        plugin.OnDownloadProgress.AddListener([this, &s](float value) {
            progress.push_back(value);
            progressTimes.push_back(s.clock.Time());
        });
        plugin.OnDownloadCompleted.AddListener([this, &s, modName](bool status) {
            completed = status;
            completedAt = s.clock.Time();
            fileWhenCompleted = fs::exists(s.Staged(modName));
            lastModNameWhenCompleted = s.prefs.GetString("lastModName");
        });
        // The fallback "(none)" separates two cases: the preference was missing when the import
        // succeeded, or this hook did not run and the field kept its initial value.
        s.reports->onSuccess = [this, &s] {
            lastModNameAtApplyMod = s.prefs.GetString("lastModName", "(none)");
        };
        Reports::Connect(plugin, s.reports);
    }
};

TEST(MinecraftPluginDownload, ASuccessfulDownloadIsWrittenRecordedAndImported) {
    testsupport::LocalHttpServer server;
    const std::string bytes = ReadBytes(AssetPack(kPack));
    server.SetRoute("/packs/net_pack.mcpack", testsupport::Route(200, bytes));
    BridgeScene s;
    // An earlier value makes the moment of the change visible: the completion listener must still
    // see older.mcpack, the success hook already net_pack.mcpack.
    s.prefs.SetString("lastModName", "older.mcpack");
    MinecraftPlugin& plugin = s.Plugin();
    Download d;
    d.Watch(s, plugin, "net_pack.mcpack");

    plugin.AddModFromNetwork(server.Url("/packs/net_pack.mcpack"), "net_pack.mcpack");
    ASSERT_TRUE(s.RunFramesUntil([&] { return d.completed.has_value(); }));

    EXPECT_TRUE(*d.completed);
    EXPECT_TRUE(d.fileWhenCompleted) << "the file is written before the completion is raised";
    // Together with the next check this fixes the order: file written, completion raised, name
    // recorded, plugin asked. Recording the name before raising the event would break this line.
    EXPECT_EQ(d.lastModNameWhenCompleted, "older.mcpack");
    EXPECT_EQ(d.lastModNameAtApplyMod, "net_pack.mcpack") << "recorded before the plugin is asked";
    EXPECT_EQ(ReadBytes(s.Staged("net_pack.mcpack")), bytes);
    ASSERT_EQ(s.reports->all.size(), 1u);
    EXPECT_TRUE(s.reports->all[0].success) << s.reports->all[0].error;
    // The folder is named after the file without its extension: net_pack.mcpack is unpacked into
    // resource_packs/net_pack.
    EXPECT_TRUE(fs::is_regular_file(s.game / "resource_packs" / "net_pack" / "manifest.json"));
    EXPECT_EQ(server.RequestCount("/packs/net_pack.mcpack"), 1);
}

TEST(MinecraftPluginDownload, AFailedDownloadWritesNothingAndAsksNothing) {
    testsupport::LocalHttpServer server;
    // The 4096 byte body exceeds the 1024 byte limit of the last row, so that download fails
    // although the server answers 200.
    server.SetRoute("/packs/big.mcpack", testsupport::Route(200, std::string(4096, 'x')));
    struct Case {
        const char* name;
        std::string url;
        std::string logged;
        std::uint64_t packByteLimit = platform::ReadLimits{}.packBytes;
    } cases[] = {
        {"HTTP error status", server.Url("/packs/absent.mcpack"), "Download failed: HTTP 404"},
        {"connection refused",
         "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/packs/absent.mcpack",
         "Download failed: "},
        {"body over the pack limit", server.Url("/packs/big.mcpack"), "Download failed: ", 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeScene s;
        s.prefs.SetString("lastModName", "older.mcpack");
        MinecraftPlugin& plugin = s.Plugin();
        plugin.packByteLimit = c.packByteLimit;
        Download d;
        d.Watch(s, plugin, "absent.mcpack");

        // The URL and the file name are independent: the last row requests big.mcpack but would
        // stage it as absent.mcpack, so the same checks serve all three rows.
        plugin.AddModFromNetwork(c.url, "absent.mcpack");
        ASSERT_TRUE(s.RunFramesUntil([&] { return d.completed.has_value(); }));

        EXPECT_FALSE(*d.completed);
        EXPECT_FALSE(fs::exists(s.Staged("absent.mcpack")));
        // The name is recorded for a download that succeeded, so after a failure the earlier one
        // must survive.
        EXPECT_EQ(s.prefs.GetString("lastModName"), "older.mcpack");
        EXPECT_TRUE(s.reports->all.empty());
        EXPECT_TRUE(LogHasContaining(LogLevel::Info, c.logged));
        EXPECT_FALSE(fs::exists(s.game / "resource_packs"));
    }
}

TEST(MinecraftPluginDownload, AnAlreadyStagedPackIsHandedOverWithoutARequest) {
    testsupport::LocalHttpServer server;
    server.SetRoute("/packs/here.mcpack", testsupport::Route(200, "should not be fetched"));
    BridgeScene s;
    s.prefs.SetString("lastModName", "older.mcpack");
    MinecraftPlugin& plugin = s.Plugin();
    // Real pack bytes are staged in advance because the plugin must import this file successfully
    // without the server taking part.
    WriteBytes(s.Staged("here.mcpack"), ReadBytes(AssetPack(kPack)));
    Download d;
    d.Watch(s, plugin, "here.mcpack");

    plugin.AddModFromNetwork(server.Url("/packs/here.mcpack"), "here.mcpack");

    // No frame has run since the call, so the report can only have come from within
    // AddModFromNetwork.
    ASSERT_EQ(s.reports->all.size(), 1u) << "ApplyMod is called at once";
    EXPECT_TRUE(s.reports->all[0].success) << s.reports->all[0].error;
    EXPECT_TRUE(fs::is_regular_file(s.game / "resource_packs" / "here" / "manifest.json"));
    // The extra frames give a request or an event that was wrongly started the chance to show up
    // before the checks for their absence.
    for (int frame = 0; frame < 10; ++frame) s.scene.RunFrame();
    EXPECT_EQ(server.RequestCount("/packs/here.mcpack"), 0);
    EXPECT_FALSE(d.completed.has_value());
    EXPECT_TRUE(d.progress.empty());
    // The shortcut for a staged pack leaves the recorded name alone, unlike a completed download.
    EXPECT_EQ(s.prefs.GetString("lastModName"), "older.mcpack");
}

TEST(MinecraftPluginDownload, ANameThatIsNoPlainFileNameIsRefused) {
    testsupport::LocalHttpServer server;
    server.SetRoute("/packs/p.mcpack", testsupport::Route(200, "pack bytes"));
    // The explicit length 3 keeps the zero byte inside the name; built from the bare literal, the
    // string would end after "a" and be an ordinary file name.
    const std::vector<std::string> names = {"../escape.mcpack",     "sub/p.mcpack", "..", ".", "",
                                            std::string("a\0b", 3), "back\\slash"};
    for (const auto& name : names) {
        SCOPED_TRACE("name '" + name + "'");
        BridgeScene s;
        MinecraftPlugin& plugin = s.Plugin();
        // A file where the escaping name points: the refusal must not hand it to the plugin either.
        WriteBytes(s.data / "escape.mcpack", ReadBytes(AssetPack(kPack)));
        Download d;
        d.Watch(s, plugin, name);

        std::optional<bool> direct;
        plugin.DownloadMod(server.Url("/packs/p.mcpack"), name, [&](bool ok) { direct = ok; });
        // The callback has already run with false when DownloadMod returns, before any frame.
        // Comparing with an optional also fails if it was not called at all.
        EXPECT_EQ(direct, std::optional<bool>(false));
        // A staged file is normally handed over without a download, and ../escape.mcpack leads to
        // an existing pack, so the name has to be refused before the look for a staged copy.
        plugin.AddModFromNetwork(server.Url("/packs/p.mcpack"), name);
        EXPECT_EQ(d.completed, std::optional<bool>(false));

        for (int frame = 0; frame < 10; ++frame) s.scene.RunFrame();
        EXPECT_EQ(server.RequestCount("/packs/p.mcpack"), 0);
        EXPECT_TRUE(s.reports->all.empty());
        EXPECT_FALSE(fs::exists(s.data / "addons"));
        EXPECT_EQ(Listing(s.data), std::vector<std::string>{"escape.mcpack"});
        EXPECT_TRUE(LogHasContaining(LogLevel::Error, "Refused download name"));
    }
}

TEST(MinecraftPluginDownload, ProgressComesAtOnceThenAtMostEveryTenthOfASecondAndNotAtCompletion) {
    testsupport::LocalHttpServer server;
    // The server sends 1000 of the 4000 bytes and then waits for ReleaseHeld, which holds progress
    // at a quarter for as long as the test needs.
    server.SetRoute("/packs/slow.mcpack", testsupport::Route(200, std::string(4000, 'p')).HeldAfter(1000));
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    Download d;
    d.Watch(s, plugin, "slow.mcpack");
    std::optional<bool> done;

    // DownloadMod does not raise OnDownloadCompleted, so the time of completion is noted here and
    // not by the listener that Watch added.
    plugin.DownloadMod(server.Url("/packs/slow.mcpack"), "slow.mcpack", [&](bool ok) {
        done = ok;
        d.completedAt = s.clock.Time();
    });
    ASSERT_EQ(d.progress.size(), 1u) << "the first report comes in the call that sends the request";
    EXPECT_EQ(d.progressTimes[0], 0.0);

    // The held part gives 1000 / 4000 = 0.25, just above the 0.2 waited for, so the first bytes
    // are known to have arrived before time is run on to one second.
    ASSERT_TRUE(s.RunFramesUntil([&] { return !d.progress.empty() && d.progress.back() > 0.2f; }));
    while (s.clock.Time() < 1.0) s.scene.RunFrame();
    server.ReleaseHeld();
    ASSERT_TRUE(s.RunFramesUntil([&] { return done.has_value(); }));

    EXPECT_TRUE(*done);
    EXPECT_EQ(ReadBytes(s.Staged("slow.mcpack")), std::string(4000, 'p'));
    // One second at a tenth each has room for about ten reports; asking for five allows for wider
    // gaps, since a report can only fall on a frame.
    ASSERT_GE(d.progress.size(), 5u);
    for (std::size_t i = 1; i < d.progressTimes.size(); ++i) {
        // The small tolerance absorbs rounding in the clock's floating point times, where a gap of
        // exactly a tenth may come out slightly less.
        EXPECT_GE(d.progressTimes[i] - d.progressTimes[i - 1], 0.1 - 1e-9) << "report " << i;
        EXPECT_GE(d.progress[i], 0.0f);
        EXPECT_LE(d.progress[i], 1.0f);
    }
    EXPECT_LT(d.progressTimes.back(), d.completedAt) << "no report in the frame of completion";
    EXPECT_FALSE(d.completed.has_value()) << "DownloadMod itself raises no completion event";
}

TEST(MinecraftPluginDownload, WithoutACompletionCallbackBothOutcomesEndQuietly) {
    testsupport::LocalHttpServer server;
    server.SetRoute("/packs/ok.mcpack", testsupport::Route(200, "pack bytes"));
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    plugin.DownloadMod(server.Url("/packs/ok.mcpack"), "ok.mcpack", nullptr);
    plugin.DownloadMod(server.Url("/packs/missing.mcpack"), "missing.mcpack", nullptr);
    // With no callback to wait for, the end of both downloads is recognised by the scene having no
    // routines left.
    ASSERT_TRUE(s.RunFramesUntil([&] { return s.scene.Routines().Count() == 0; }));
    EXPECT_EQ(ReadBytes(s.Staged("ok.mcpack")), "pack bytes");
    EXPECT_FALSE(fs::exists(s.Staged("missing.mcpack")));
    EXPECT_FALSE(LogHasContaining(LogLevel::Error, ""));
}

TEST(MinecraftPluginDownload, ADownloadEndsWithTheBridgeAndCallsNothingAfterwards) {
    testsupport::LocalHttpServer server;
    // Held after 10 of 2000 bytes, the download cannot finish in the frames before the object is
    // destroyed.
    server.SetRoute("/packs/held.mcpack", testsupport::Route(200, std::string(2000, 'h')).HeldAfter(10));
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    bool called = false;
    plugin.DownloadMod(server.Url("/packs/held.mcpack"), "held.mcpack", [&](bool) { called = true; });
    for (int frame = 0; frame < 20; ++frame) s.scene.RunFrame();
    // Destroying comes before the release, so the rest of the body becomes available when the
    // download's owner is already gone. The 60 frames that follow give a late callback or file
    // write time to appear.
    s.scene.Destroy(plugin.Object());
    server.ReleaseHeld();
    for (int frame = 0; frame < 60; ++frame) s.scene.RunFrame();
    EXPECT_FALSE(called);
    EXPECT_EQ(s.scene.Routines().Count(), 0u);
    EXPECT_FALSE(fs::exists(s.Staged("held.mcpack")));
}

}  // namespace
