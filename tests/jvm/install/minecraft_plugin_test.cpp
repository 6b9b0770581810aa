// The game plugin bridge against the real companion plugin: creation, the Java contract's calls and
// their exact arguments, callback delivery, the installation check and the automatic install.
#include "install/minecraft_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "jvm/install/bridge_scene.h"
#include "jvm/jvm_test_support.h"
#include "platform/java/java_error.h"
#include "support/wait_for.h"

namespace {

namespace fs = std::filesystem;
using bridgetest::AssetPack;
using bridgetest::BridgeScene;
using bridgetest::kPack;
using bridgetest::Reports;
using jvmtest::ReadBytes;

// Counts live root objects of that name. Destroyed roots are skipped because a destroyed object
// may still sit in the list, and counting it would make a replaced host look like two.
int RootsNamed(const engine::Scene& scene, const std::string& name) {
    return static_cast<int>(std::count_if(scene.Roots().begin(), scene.Roots().end(), [&](const auto& root) {
        return !root->IsDestroyed() && root->Name() == name;
    }));
}

// Walks the components of the whole scene rather than one object, so a second bridge on an
// unrelated object would raise the count. The cast yields null for other component types, which
// add 0.
int BridgesIn(const engine::Scene& scene) {
    int count = 0;
    for (auto* component : scene.AllComponents()) count += dynamic_cast<MinecraftPlugin*>(component) ? 1 : 0;
    return count;
}

// Two calls must give the same pointer, and the two counts show that the second call added neither
// another host object nor another component to the existing host.
TEST(MinecraftPlugin, InstanceMakesOneHostObjectWithOneInitialisedBridge) {
    BridgeScene s;
    MinecraftPlugin* first = MinecraftPlugin::Instance(s.scene);
    MinecraftPlugin* second = MinecraftPlugin::Instance(s.scene);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(RootsNamed(s.scene, "AddonInstaller"), 1);
    EXPECT_EQ(BridgesIn(s.scene), 1);
    EXPECT_EQ(&first->Object(), s.scene.Find("AddonInstaller"));
    EXPECT_EQ(first->AddonsPath(), s.data.string() + "/addons/");
    // The plugin answers from the folders of the activity it was given at Init.
    EXPECT_TRUE(first->CheckMcpeInstalled());
    // The folder disappears after Init and the answer changes with no further setup, so the check
    // must look at the disk at the time of the call instead of remembering an earlier result.
    fs::remove_all(s.game);
    EXPECT_FALSE(first->CheckMcpeInstalled());
}

// Instance is asked twice on purpose: right after Destroy, before a frame has run, and again after
// RunFrame. Both must give null, and no fresh host object may appear, so code that runs late in a
// scene's life has to cope with a null bridge.
TEST(MinecraftPlugin, AfterItsObjectIsDestroyedNoNewBridgeIsMade) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    s.scene.Destroy(plugin.Object());
    EXPECT_EQ(MinecraftPlugin::Instance(s.scene), nullptr);
    s.scene.RunFrame();
    EXPECT_EQ(MinecraftPlugin::Instance(s.scene), nullptr);
    EXPECT_EQ(RootsNamed(s.scene, "AddonInstaller"), 0);
}

// This bridge is added by hand to another object. Instance must not adopt it by searching for the
// component type: it still creates its own AddonInstaller host and returns the bridge there.
TEST(MinecraftPlugin, ABridgeFromTheLayoutIsNotTheInstance) {
    BridgeScene s;
    auto& fromLayout = s.scene.CreateRoot("Elsewhere").AddComponent<MinecraftPlugin>();
    EXPECT_NE(MinecraftPlugin::Instance(s.scene), &fromLayout);
    EXPECT_EQ(RootsNamed(s.scene, "AddonInstaller"), 1);
}

// A save name makes this a save instead of an import. The pack passes through two copies, first
// the staged one and then the one in the downloads folder under the save name, and both must match
// the bundled asset byte for byte.
TEST(MinecraftPlugin, ManualInstallHandsTheStagedPathTheSaveNameAndTheProviderToApplyMod) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    Reports::Connect(plugin, s.reports);
    plugin.AddModFromAppManually(kPack, "Glow Ore Highlights.mcpack");
    ASSERT_EQ(s.reports->all.size(), 1u);
    EXPECT_TRUE(s.reports->all[0].success) << s.reports->all[0].error;
    const std::string original = ReadBytes(AssetPack(kPack));
    // Guards the two comparisons below: if the asset read came back empty, empty copies would
    // match it and the test would pass without proving anything.
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(ReadBytes(s.Staged(kPack)), original);
    EXPECT_EQ(ReadBytes(s.downloads / "Glow Ore Highlights.mcpack"), original);
}

TEST(MinecraftPlugin, CallAddModNativePassesThePathAndProviderExactly) {
    // The plugin's error messages quote what it received, so they show each argument as passed.
    BridgeScene s;
    // Neither call stages a pack. The first therefore fails on the missing file and quotes the
    // full path, which shows that the bare pack name was joined to the addons folder on the way.
    MinecraftPlugin& plugin = s.Plugin();
    Reports::Connect(plugin, s.reports);

    plugin.CallAddModNative("not_staged.mcpack", "");
    // The provider is built from the identifier at call time, so changing it here turns the second
    // call's provider into other.app.provider. The file is still not staged, yet the provider is
    // what gets reported, so that check comes before the look for the file.
    s.paths.applicationIdentifier = "other.app";
    plugin.CallAddModNative("not_staged.mcpack", "Saved.mcpack");

    ASSERT_EQ(s.reports->all.size(), 2u);
    EXPECT_EQ(s.reports->all[0].error,
              "staged pack not found: " + s.data.string() + "/addons/not_staged.mcpack");
    EXPECT_EQ(s.reports->all[1].error,
              "provider mismatch: expected org.example.addons.provider, got other.app.provider");
}

// The empty save name is what selects an import. CallAddModNative does not stage the pack itself,
// so MoveToPersistFolderInternal has to run first; without it the plugin would answer that the
// staged pack was not found.
TEST(MinecraftPlugin, AnEmptySaveNameImportsTheStagedPackIntoTheGame) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    Reports::Connect(plugin, s.reports);
    ASSERT_TRUE(plugin.MoveToPersistFolderInternal(kPack));
    plugin.CallAddModNative(kPack, "");
    ASSERT_EQ(s.reports->all.size(), 1u);
    EXPECT_TRUE(s.reports->all[0].success) << s.reports->all[0].error;
    EXPECT_TRUE(fs::is_regular_file(s.game / "resource_packs" / "glow_ore_highlights" / "manifest.json"));
    EXPECT_TRUE(jvmtest::Listing(s.downloads).empty());
}

// The reports are read straight after the calls, with no frame run and no waiting, so a report
// queued for later would fail the size check. The second save name tries to climb out of the
// downloads folder, and the last check makes sure no file landed above it.
TEST(MinecraftPlugin, ReportsReachTheCallbacksUnchangedOnTheCallingThreadBeforeApplyModReturns) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    Reports::Connect(plugin, s.reports);
    plugin.AddModFromAppManually(kPack, "Good.mcpack");
    plugin.AddModFromAppManually(kPack, "../Escape.mcpack");
    ASSERT_EQ(s.reports->all.size(), 2u);
    EXPECT_TRUE(s.reports->all[0].success);
    EXPECT_FALSE(s.reports->all[1].success);
    EXPECT_EQ(s.reports->all[1].error, "save file name is not a plain file name: ../Escape.mcpack");
    for (const auto& report : s.reports->all) EXPECT_EQ(report.thread, std::this_thread::get_id());
    EXPECT_FALSE(fs::exists(s.root.Path() / "Escape.mcpack"));
}

// The test keeps its own reference to the first Reports, so its empty list means it was not
// called, not that it was gone. One save succeeds and one fails, to show that both kinds of report
// moved to the new target.
TEST(MinecraftPlugin, ASecondSetCallbacksTakesEveryLaterReport) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    auto first = std::make_shared<Reports>();
    Reports::Connect(plugin, first);
    Reports::Connect(plugin, s.reports);
    plugin.AddModFromAppManually(kPack, "One.mcpack");
    plugin.AddModFromAppManually(kPack, " ");
    EXPECT_TRUE(first->all.empty());
    ASSERT_EQ(s.reports->all.size(), 2u);
    EXPECT_TRUE(s.reports->all[0].success);
    EXPECT_EQ(s.reports->all[1].error, "save file name is empty");
}

// On this path the opener does the work: it receives the staged copy, and the plugin neither saves
// nor imports. The callbacks are connected first so that a stray report would be seen.
TEST(MinecraftPlugin, AutomaticInstallStagesThePackThenOpensTheCopy) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    Reports::Connect(plugin, s.reports);
    const auto outcome = s.AutoInstall(kPack);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::Opened);
    EXPECT_EQ(outcome->stagedPath, s.Staged(kPack).string());
    EXPECT_EQ(s.opener.Files(), std::vector<std::string>{s.data.string() + "/addons/" + kPack});
    EXPECT_EQ(ReadBytes(s.Staged(kPack)), ReadBytes(AssetPack(kPack)));
    EXPECT_TRUE(s.reports->all.empty()) << "the automatic install raises neither callback";
    EXPECT_TRUE(jvmtest::Listing(s.downloads).empty());
    EXPECT_FALSE(fs::exists(s.game / "resource_packs")) << "an opened pack is not imported as well";
}

// The opener's answer is handled on the main thread, by the dispatcher: not inside the open call,
// even when the opener answers there.
TEST(MinecraftPlugin, TheOpenersAnswerArrivesThroughTheDispatcher) {
    BridgeScene s;
    std::optional<AutoInstallOutcome> outcome;
    // The lambda fills the outcome when it is finally called. It must still be empty after this
    // line, with one task pending in the dispatcher, and it is filled by the next frame.
    s.Plugin().AddModFromApp(kPack, [&](const AutoInstallOutcome& o) { outcome = o; });
    EXPECT_FALSE(outcome);
    EXPECT_EQ(s.scene.Dispatcher().Pending(), 1u);
    s.scene.RunFrame();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::Opened);
}

TEST(MinecraftPlugin, AnOpenerThatStillRunsAfterItsGraceTimeHasThePack) {
    BridgeScene s;
    // The opener neither succeeds nor fails here, so the first frame has nothing to deliver.
    // Advancing its clock by 2.0 ends the grace time, and one more frame is needed to carry the
    // answer to the callback. The result is HandedOver, and no import follows that could install
    // the pack twice.
    s.opener.HangNext();
    std::optional<AutoInstallOutcome> outcome;
    s.Plugin().AddModFromApp(kPack, [&](const AutoInstallOutcome& o) { outcome = o; });
    s.scene.RunFrame();
    EXPECT_FALSE(outcome);
    s.opener.Advance(2.0);
    s.scene.RunFrame();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::HandedOver);
    EXPECT_FALSE(fs::exists(s.game / "resource_packs"));
}

// Nothing on the machine takes the file: the plugin imports the staged copy into the game's folders.
TEST(MinecraftPlugin, WhenTheOpenerFailsThePackIsImportedIntoTheGame) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing. Each
        // scripts one way to fail: a program that ran and gave status 4, or one that could not be
        // started.
        void (*script)(platform::RecordingOpener&);
        std::string openerFailure;  // a part of it
    };
    const Case cases[] = {
        {"exit 4", [](platform::RecordingOpener& o) { o.FailNext(4); }, "exited with status 4"},
        {"missing", [](platform::RecordingOpener& o) { o.MissingNext(); }, "cannot start 'xdg-open'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeScene s;
        Reports::Connect(s.Plugin(), s.reports);
        c.script(s.opener);
        const auto outcome = s.AutoInstall(kPack);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::Imported) << outcome->error;
        EXPECT_NE(outcome->openerFailure.find(c.openerFailure), std::string::npos) << outcome->openerFailure;
        EXPECT_TRUE(fs::is_regular_file(s.game / "resource_packs" / "glow_ore_highlights" / "manifest.json"));
        EXPECT_TRUE(s.reports->all.empty())
            << "the import's report is the install's, not the app's callbacks'";
    }
}

TEST(MinecraftPlugin, AFailedImportAfterAFailedOpenerLeavesTheGameAsItWas) {
    struct Case {
        const char* name;
        bool scripted;      // the scripted plugin failure, else a real one (no game folder)
        std::string error;  // a part of it
    };
    const Case cases[] = {
        {"scripted", true, "disk full"},
        {"the game folder is gone", false, "Minecraft data folder not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeScene s;
        Reports::Connect(s.Plugin(), s.reports);
        // The opener has to fail first, or the import would not be reached. The outcome then
        // carries both failures, the opener's in openerFailure and the import's in error.
        s.opener.FailNext(4);
        if (c.scripted) {
            s.faults.FailNextImport("disk full");
        } else {
            fs::remove_all(s.game);
        }
        const auto outcome = s.AutoInstall(kPack);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::ImportFailed);
        EXPECT_NE(outcome->error.find(c.error), std::string::npos) << outcome->error;
        EXPECT_NE(outcome->openerFailure.find("exited with status 4"), std::string::npos);
        // The two cases leave different states: after the scripted failure the game folder is
        // still there and empty, while in the other case it was removed beforehand and the failed
        // import must not create it again.
        if (c.scripted) {
            EXPECT_TRUE(jvmtest::Listing(s.game).empty());
        } else {
            EXPECT_FALSE(fs::exists(s.game));
        }
        EXPECT_TRUE(s.reports->all.empty());
    }
}

// A scripted failure stands for the plugin's own: reported like one, with the plugin not called.
TEST(MinecraftPlugin, AScriptedPluginFailureIsReportedAsThePluginsOwn) {
    BridgeScene s;
    Reports::Connect(s.Plugin(), s.reports);
    s.faults.FailNextApplyMod("no space left");
    s.Plugin().AddModFromAppManually(kPack, "Saved.mcpack");
    s.Plugin().AddModFromAppManually(kPack, "Saved.mcpack");
    ASSERT_EQ(s.reports->all.size(), 2u);
    EXPECT_FALSE(s.reports->all[0].success);
    EXPECT_EQ(s.reports->all[0].error, "no space left");
    EXPECT_TRUE(s.reports->all[1].success) << "only the next call fails";
    // An import failure waits for an import: a save passes it by.
    s.faults.FailNextImport("import only");
    s.Plugin().AddModFromAppManually(kPack, "Again.mcpack");
    ASSERT_EQ(s.reports->all.size(), 3u);
    EXPECT_TRUE(s.reports->all[2].success);
    // The empty save name makes this call an import, so it picks up the failure that the save
    // before it left waiting.
    s.Plugin().AddModFromAppManually(kPack, "");
    ASSERT_EQ(s.reports->all.size(), 4u);
    EXPECT_EQ(s.reports->all[3].error, "import only");
    EXPECT_FALSE(fs::exists(s.game / "resource_packs"));
}

TEST(MinecraftPlugin, AppsAreCheckedAndOpenedThroughThePlugin) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    const fs::path marker = s.root.Path() / "started";
    const fs::path program = jvmtest::ProcessBin() / "bridge-test-app";
    // The program is a small shell script that leaves a marker file, which gives the test
    // something to observe from outside. It needs the execute permission set below to count as an
    // installed app.
    jvmtest::WriteBytes(program, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    EXPECT_TRUE(plugin.CheckAppInstalled("bridge-test-app"));
    EXPECT_FALSE(plugin.CheckAppInstalled("no-such-program-here"));
    plugin.OpenApp("bridge-test-app");
    // The started program runs on its own, so the marker may appear some time after OpenApp has
    // returned.
    EXPECT_TRUE(testsupport::WaitFor([&] { return fs::exists(marker); }));
    fs::remove(program);
}

// The exception starts in a C++ callback, passes through the plugin's Java code and comes out of
// the C++ call as a JavaError. The single report shows that the failed success callback was not
// followed by an error report.
TEST(MinecraftPlugin, AJavaFailureEndsTheOperationAsAJavaError) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    s.reports->onSuccess = [] { throw std::runtime_error("screen change failed"); };
    Reports::Connect(plugin, s.reports);
    EXPECT_THROW(plugin.AddModFromAppManually(kPack, "Thrown.mcpack"), platform::java::JavaError);
    EXPECT_EQ(s.reports->all.size(), 1u);
}

}  // namespace
