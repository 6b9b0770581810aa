// The bridge when something outside fails: a data folder that cannot be written, a plugin that throws
// and a plugin that never reports. Whoever waits for a manual install's report gets exactly one.
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <string>

#include "install/minecraft_plugin.h"
#include "jvm/install/bridge_scene.h"
#include "jvm/jvm_test_support.h"
#include "platform/java/java_error.h"
#include "platform/java/jvm.h"

namespace {

namespace fs = std::filesystem;
using bridgetest::AssetPack;
using bridgetest::BridgeScene;
using bridgetest::kPack;
using bridgetest::Reports;
using jvmtest::ReadBytes;
using jvmtest::WriteBytes;

TEST(MinecraftPluginFaults, APackThatCannotBeWrittenIsReportedAndNotHandedOn) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    Reports::Connect(plugin, s.reports);
    WriteBytes(s.data / "addons", "a file where the addons folder should be");

    const auto outcome = s.AutoInstall(kPack);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::StagingFailed);
    EXPECT_NE(outcome->error.find("Cannot write pack: "), std::string::npos) << outcome->error;
    EXPECT_EQ(outcome->error, plugin.LastStagingError());
    EXPECT_FALSE(outcome->outOfSpace) << "a folder with room to spare is not a full one";
    EXPECT_TRUE(s.opener.Files().empty());

    plugin.AddModFromAppManually(kPack, "Saved.mcpack");
    ASSERT_EQ(s.reports->all.size(), 1u);
    EXPECT_FALSE(s.reports->all[0].success);
    EXPECT_FALSE(plugin.LastInstallOutOfSpace());
    EXPECT_TRUE(jvmtest::Listing(s.downloads).empty());
    EXPECT_EQ(ReadBytes(s.data / "addons"), "a file where the addons folder should be");
}

TEST(MinecraftPluginFaults, ASaveOrImportIntoAFullFolderIsToldApartAsOutOfRoom) {
    for (const bool import : {false, true}) {
        SCOPED_TRACE(import ? "import into the game's folder" : "save into the download folder");
        BridgeScene s;
        MinecraftPlugin& plugin = s.Plugin();
        Reports::Connect(plugin, s.reports);
        jvmtest::FullFileSystem full(import ? s.game : s.downloads);
        if (!full.Mounted()) GTEST_SKIP() << "mounting a small file system takes root";
        if (import) {
            s.opener.FailNext(3);  // nothing opens packs here: the plugin imports it
            const auto outcome = s.AutoInstall(kPack);
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->kind, AutoInstallOutcome::Kind::ImportFailed);
            EXPECT_TRUE(outcome->outOfSpace) << outcome->error;
        } else {
            plugin.AddModFromAppManually(kPack, "Saved.mcpack");
            ASSERT_EQ(s.reports->all.size(), 1u);
            EXPECT_FALSE(s.reports->all[0].success);
            EXPECT_TRUE(plugin.LastInstallOutOfSpace()) << s.reports->all[0].error;
            EXPECT_FALSE(fs::exists(s.downloads / "Saved.mcpack"));
        }
    }
}

TEST(MinecraftPluginFaults, APluginThatThrowsBeforeReportingIsReportedAsAnError) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    Reports::Connect(plugin, s.reports);
    // Without the settings that Init gave it, every call of the plugin throws.
    JNIEnv* env = platform::java::Jvm::Get().Env();
    jclass pluginClass = env->FindClass("com/mcpe/mcplugin/PluginMinecraft");
    ASSERT_NE(pluginClass, nullptr);
    env->SetStaticObjectField(
        pluginClass, env->GetStaticFieldID(pluginClass, "settings", "Lcom/mcpe/mcplugin/PluginSettings;"),
        nullptr);
    env->DeleteLocalRef(pluginClass);

    EXPECT_THROW(plugin.AddModFromAppManually(kPack, "Saved.mcpack"), platform::java::JavaError);
    ASSERT_EQ(s.reports->all.size(), 1u);
    EXPECT_FALSE(s.reports->all[0].success);
    EXPECT_NE(s.reports->all[0].error.find("IllegalStateException"), std::string::npos)
        << s.reports->all[0].error;
    EXPECT_EQ(ReadBytes(s.Staged(kPack)), ReadBytes(AssetPack(kPack)));
}

TEST(MinecraftPluginFaults, APluginThatNeverReportsTimesOutOnceAndItsLateReportIsDropped) {
    BridgeScene s;
    MinecraftPlugin& plugin = s.Plugin();
    plugin.reportTimeout = 1;
    Reports::Connect(plugin, s.reports);
    // The plugin keeps nobody to report to: it saves the pack and says nothing.
    platform::java::CallStaticVoid("com.mcpe.mcplugin.PluginMinecraft", "SetCallbacks",
                                   {static_cast<const platform::java::JavaObject*>(nullptr)});

    plugin.AddModFromAppManually(kPack, "Saved.mcpack");
    EXPECT_TRUE(fs::is_regular_file(s.downloads / "Saved.mcpack"));
    for (int frame = 0; frame < 55; ++frame) s.scene.RunFrame();
    EXPECT_TRUE(s.reports->all.empty()) << "not before the time-out";
    for (int frame = 0; frame < 10; ++frame) s.scene.RunFrame();
    ASSERT_EQ(s.reports->all.size(), 1u);
    EXPECT_FALSE(s.reports->all[0].success);
    // Who waited for the report writes the error line; the bridge adds the detail.
    EXPECT_TRUE(jvmtest::LogHasContaining(engine::LogLevel::Warning, "gave no report"));

    // Reporting again, late: the install it belonged to has been given up on.
    Reports::Connect(plugin, s.reports);
    plugin.CallAddModNative(kPack, "Saved.mcpack");
    EXPECT_EQ(s.reports->all.size(), 1u);
    for (int frame = 0; frame < 120; ++frame) s.scene.RunFrame();
    EXPECT_EQ(s.reports->all.size(), 1u);

    // The next manual install is waited for afresh and reported as it comes.
    plugin.AddModFromAppManually(kPack, "Saved.mcpack");
    ASSERT_EQ(s.reports->all.size(), 2u);
    EXPECT_TRUE(s.reports->all[1].success);
    for (int frame = 0; frame < 120; ++frame) s.scene.RunFrame();
    EXPECT_EQ(s.reports->all.size(), 2u) << "a report that came in time ends the wait";
}

}  // namespace
