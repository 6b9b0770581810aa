// The companion plugin (java/com/mcpe/mcplugin) driven through the same JNI layer the app uses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jvm/jvm_test_support.h"
#include "platform/engine/log.h"
#include "platform/java/desktop_activity.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_error.h"
#include "platform/java/java_interface_proxy.h"
#include "support/stored_zip.h"

namespace {

namespace fs = std::filesystem;
using jvmtest::Listing;
using jvmtest::ProxyProbe;
using jvmtest::ReadBytes;
using jvmtest::RecordingProxy;
using jvmtest::WriteBytes;
using platform::java::CallStaticBool;
using platform::java::CallStaticVoid;
using platform::java::ConstructObject;
using platform::java::JavaError;
using platform::java::JavaInterfaceProxy;
using platform::java::JavaObject;
using platform::java::JavaValue;
using platform::java::MakeDesktopActivity;
using testsupport::WriteStoredZip;

constexpr const char* kPlugin = "com.mcpe.mcplugin.PluginMinecraft";
constexpr const char* kAppId = "org.example.addoninstaller";
const std::string kProvider = std::string(kAppId) + ".provider";

std::string Manifest(const std::string& moduleTypes) {
    return R"({"format_version": 2, "header": {"name": "Test pack", "uuid": "0f6e0a6c-0000-4000-8000-000000000001"},
 "modules": [)" +
           moduleTypes + "]}";
}

class PluginMinecraftTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Clear();
        fs::create_directories(gameData);
        fs::create_directories(downloads);
        fs::create_directories(staged);
        JavaObject activity = MakeDesktopActivity(kAppId, gameData.string(), downloads.string());
        plugin = ConstructObject(kPlugin);
        CallStaticVoid(kPlugin, "Init", {&activity});
        SetCallbacks(probe);
    }

    void TearDown() override {
        CallStaticVoid(kPlugin, "SetCallbacks", {static_cast<const JavaObject*>(nullptr)});
    }

    // The callback proxy is dropped on the C++ side at once: from here on only the plugin holds it.
    void SetCallbacks(const std::shared_ptr<ProxyProbe>& target) {
        auto callback = JavaInterfaceProxy::Create<RecordingProxy>(jvmtest::kCallbackInterface, target);
        CallStaticVoid(kPlugin, "SetCallbacks", {&callback->Object()});
    }

    void ApplyMod(const fs::path& pack, const std::string& saveName,
                  const std::string& provider = kProvider) {
        CallStaticVoid(kPlugin, "ApplyMod", {pack.string(), saveName, provider});
    }

    fs::path Stage(const std::string& name, const std::string& bytes) {
        WriteBytes(staged / name, bytes);
        return staged / name;
    }

    // Exactly one report, and it is an error; returns its message.
    std::string OnlyError() {
        auto calls = probe->Calls();
        if (calls.size() != 1 || calls[0].method != "onError" || calls[0].args.size() != 1 ||
            !std::holds_alternative<std::string>(calls[0].args[0])) {
            ADD_FAILURE() << "expected one onError(String), got " << calls.size() << " calls"
                          << (calls.empty() ? "" : ", first " + calls[0].method);
            return {};
        }
        return std::get<std::string>(calls[0].args[0]);
    }

    void ExpectOnlySuccess() {
        auto calls = probe->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "onSuccess");
        EXPECT_TRUE(calls[0].args.empty());
        EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    }

    jvmtest::TempDir dir;
    fs::path gameData = dir.Path() / "games" / "com.mojang";
    fs::path downloads = dir.Path() / "Downloads";
    fs::path staged = dir.Path() / "data" / "addons";
    std::shared_ptr<ProxyProbe> probe = std::make_shared<ProxyProbe>();
    JavaObject plugin;
};

TEST_F(PluginMinecraftTest, ConstructsAndReportsTheGameByItsDataFolder) {
    EXPECT_TRUE(plugin);
    EXPECT_TRUE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
    fs::remove_all(gameData);
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
    WriteBytes(gameData, "a file where the folder belongs");
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
}

TEST_F(PluginMinecraftTest, ManualInstallSavesAByteIdenticalCopyUnderTheSaveName) {
    const char* names[] = {"Castle.mcpack", "Мод 😀.mcaddon", "two  spaces.zip"};
    unsigned seed = 1;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        probe->calls.clear();
        std::string bytes = jvmtest::RandomBytes(300'000, seed++);
        fs::path pack = Stage("castle.mcpack", bytes);

        ApplyMod(pack, name);

        ExpectOnlySuccess();
        EXPECT_EQ(ReadBytes(downloads / name), bytes);
        EXPECT_EQ(ReadBytes(pack), bytes);
        fs::remove(downloads / name);
        // No temporary file is left behind.
        EXPECT_TRUE(Listing(downloads).empty());
    }
}

TEST_F(PluginMinecraftTest, ManualInstallReplacesAnEarlierFileWithAReadableOne) {
    WriteBytes(downloads / "Castle.mcpack", "an older and longer version of the pack");
    fs::permissions(downloads / "Castle.mcpack", fs::perms::owner_read | fs::perms::owner_write);
    std::string bytes = jvmtest::RandomBytes(1000, 7);

    ApplyMod(Stage("castle.mcpack", bytes), "Castle.mcpack");

    ExpectOnlySuccess();
    EXPECT_EQ(ReadBytes(downloads / "Castle.mcpack"), bytes);
    EXPECT_EQ(Listing(downloads), std::vector<std::string>{"Castle.mcpack"});
    // A download is the user's file: it gets the ordinary mode (umask applies), not a temp file's 0600.
    mode_t mask = umask(0);
    umask(mask);
    auto expected = static_cast<fs::perms>(0666 & ~mask);
    EXPECT_EQ(fs::status(downloads / "Castle.mcpack").permissions() & fs::perms::mask, expected);
}

TEST_F(PluginMinecraftTest, ASaveNameThatIsNoPlainFileNameIsAnErrorAndWritesNothing) {
    fs::path pack = Stage("castle.mcpack", "not an archive, so the empty name's import fails too");
    const char* names[] = {"../x", "a/b", "", "..", ".", "   ", "a\\b", "/abs"};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        probe->calls.clear();

        ApplyMod(pack, name);

        EXPECT_FALSE(OnlyError().empty());
        EXPECT_TRUE(Listing(downloads).empty());
        EXPECT_TRUE(Listing(gameData).empty());
        EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"Downloads", "data", "games"}));
    }
}

TEST_F(PluginMinecraftTest, AProviderOtherThanTheAppsOwnIsAnError) {
    fs::path pack = Stage("castle.mcpack", "bytes");
    const std::string providers[] = {kAppId, kProvider + ".x", "com.other.app.provider", ""};
    for (const auto& provider : providers) {
        SCOPED_TRACE(provider);
        probe->calls.clear();

        ApplyMod(pack, "Castle.mcpack", provider);

        EXPECT_EQ(OnlyError().rfind("provider mismatch", 0), 0u);
        EXPECT_TRUE(Listing(downloads).empty());
    }
}

TEST_F(PluginMinecraftTest, AMissingStagedPackIsAnError) {
    ApplyMod(staged / "missing.mcpack", "Castle.mcpack");

    EXPECT_NE(OnlyError().find((staged / "missing.mcpack").string()), std::string::npos);
    EXPECT_TRUE(Listing(downloads).empty());
}

TEST_F(PluginMinecraftTest, TheReportArrivesOnTheCallingThreadBeforeApplyModReturns) {
    fs::path pack = Stage("castle.mcpack", "bytes");
    size_t callsWhenApplyModReturned = 0;
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        ApplyMod(pack, "Castle.mcpack");
        callsWhenApplyModReturned = probe->Calls().size();
    });
    thread.join();

    EXPECT_EQ(callsWhenApplyModReturned, 1u);
    auto calls = probe->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "onSuccess");
    EXPECT_EQ(calls[0].thread, worker);
}

TEST_F(PluginMinecraftTest, ASecondSetCallbacksReplacesTheFirst) {
    fs::path pack = Stage("castle.mcpack", "bytes");
    auto second = std::make_shared<ProxyProbe>();
    SetCallbacks(second);

    ApplyMod(pack, "Castle.mcpack");
    ApplyMod(staged / "missing.mcpack", "Castle.mcpack");

    EXPECT_TRUE(probe->Calls().empty());
    auto calls = second->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "onSuccess");
    EXPECT_EQ(calls[1].method, "onError");
    // The plugin let go of the first proxy, so it is gone.
    EXPECT_TRUE(probe->CollectUntilDestroyed());
}

TEST_F(PluginMinecraftTest, WithoutCallbacksApplyModStillSaves) {
    CallStaticVoid(kPlugin, "SetCallbacks", {static_cast<const JavaObject*>(nullptr)});

    ApplyMod(Stage("castle.mcpack", "bytes"), "Castle.mcpack");

    EXPECT_EQ(ReadBytes(downloads / "Castle.mcpack"), "bytes");
    EXPECT_TRUE(probe->Calls().empty());
}

TEST_F(PluginMinecraftTest, AFailingCallbackReachesTheCallerOfApplyModAsJavaError) {
    probe->throwOn = "onSuccess";
    try {
        ApplyMod(Stage("castle.mcpack", "bytes"), "Castle.mcpack");
        ADD_FAILURE() << "no JavaError";
    } catch (const JavaError& error) {
        EXPECT_EQ(error.javaClass(), "java.lang.RuntimeException");
        EXPECT_EQ(error.javaMessage(), "callback failed on purpose");
        EXPECT_TRUE(jvmtest::LogHas(engine::LogLevel::Error, error.what()));
    }
    // One report only: the failure of the callback is not reported again as an error.
    EXPECT_EQ(probe->Calls().size(), 1u);
    EXPECT_EQ(ReadBytes(downloads / "Castle.mcpack"), "bytes");
}

TEST_F(PluginMinecraftTest, InitWithSomethingOtherThanTheActivityThrowsAndKeepsTheSettings) {
    JavaObject notAnActivity = ConstructObject("java.lang.Object");
    const JavaObject* activities[] = {&notAnActivity, nullptr};
    for (const JavaObject* activity : activities) {
        SCOPED_TRACE(activity ? "object" : "null");
        engine::Log::Clear();
        try {
            CallStaticVoid(kPlugin, "Init", {activity});
            ADD_FAILURE() << "no JavaError";
        } catch (const JavaError& error) {
            EXPECT_EQ(error.javaClass(), "java.lang.IllegalArgumentException");
            EXPECT_NE(error.javaMessage().find("addoninstaller.host.DesktopActivity"), std::string::npos);
            EXPECT_TRUE(jvmtest::LogHas(engine::LogLevel::Error,
                                        "Java exception java.lang.IllegalArgumentException: " +
                                            error.javaMessage() + " (in PluginMinecraft.Init)"));
        }
        EXPECT_TRUE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
    }
}

TEST_F(PluginMinecraftTest, ImportUnpacksIntoTheFolderOfTheModuleType) {
    struct Case {
        const char* name;
        std::string modules;
        const char* kindFolder;
    } cases[] = {
        {"behaviour", R"({"type": "data"})", "behavior_packs"},
        {"behaviour with script", R"({"type": "script", "language": "javascript"}, {"type": "data"})",
         "behavior_packs"},
        {"resources", R"({"type": "resources"})", "resource_packs"},
    };
    std::string texture = jvmtest::RandomBytes(5000, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe->calls.clear();
        fs::remove_all(gameData);
        fs::create_directories(gameData);
        std::string manifest = Manifest(c.modules);
        fs::path pack = staged / "My Pack!.mcpack";
        WriteStoredZip(pack,
                       {{"manifest.json", manifest}, {"textures/", ""}, {"textures/stone.png", texture}});

        ApplyMod(pack, "");

        ExpectOnlySuccess();
        fs::path unpacked = gameData / c.kindFolder / "My Pack_";
        EXPECT_EQ(ReadBytes(unpacked / "manifest.json"), manifest);
        EXPECT_EQ(ReadBytes(unpacked / "textures" / "stone.png"), texture);
        EXPECT_EQ(Listing(gameData), std::vector<std::string>{c.kindFolder});
        EXPECT_EQ(Listing(gameData / c.kindFolder), std::vector<std::string>{"My Pack_"});
    }
}

TEST_F(PluginMinecraftTest, ImportOfAnAddonPutsEachPackInItsOwnFolder) {
    fs::path pack = staged / "Bundle.mcaddon";
    WriteStoredZip(pack, {{"BP/manifest.json", Manifest(R"({"type": "data"})")},
                          {"BP/entities/cow.json", "{}"},
                          {"RP/manifest.json", Manifest(R"({"type": "resources"})")},
                          {"RP/texts/en_US.lang", "pack.name=Bundle"}});

    ApplyMod(pack, "");

    ExpectOnlySuccess();
    EXPECT_EQ(ReadBytes(gameData / "behavior_packs" / "Bundle_BP" / "entities" / "cow.json"), "{}");
    EXPECT_EQ(ReadBytes(gameData / "resource_packs" / "Bundle_RP" / "texts" / "en_US.lang"),
              "pack.name=Bundle");
}

TEST_F(PluginMinecraftTest, ImportReplacesAnEarlierImportOfThePack) {
    fs::path pack = staged / "castle.mcpack";
    WriteStoredZip(pack, {{"manifest.json", Manifest(R"({"type": "data"})")}, {"old.txt", "old"}});
    ApplyMod(pack, "");
    WriteStoredZip(pack, {{"manifest.json", Manifest(R"({"type": "data"})")}, {"new.txt", "new"}});
    ApplyMod(pack, "");

    fs::path unpacked = gameData / "behavior_packs" / "castle";
    EXPECT_EQ(Listing(unpacked), (std::vector<std::string>{"manifest.json", "new.txt"}));
    EXPECT_EQ(Listing(gameData / "behavior_packs"), std::vector<std::string>{"castle"});
    auto calls = probe->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "onSuccess");
}

TEST_F(PluginMinecraftTest, ImportRefusesAnArchiveWithAnEntryOutsideItsFolder) {
    fs::path absolute = dir.Path() / "absolute-evil.txt";
    const std::string names[] = {"../evil.txt", "textures/../../evil.txt", "..\\evil.txt", absolute.string(),
                                 "C:/evil.txt"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        probe->calls.clear();
        fs::path pack = staged / "evil.mcpack";
        WriteStoredZip(
            pack, {{"manifest.json", Manifest(R"({"type": "data"})")}, {"fine.txt", "fine"}, {name, "evil"}});

        ApplyMod(pack, "");

        EXPECT_NE(OnlyError().find("outside its folder"), std::string::npos);
        EXPECT_FALSE(fs::exists(gameData / "behavior_packs" / "evil"));
        EXPECT_FALSE(fs::exists(gameData.parent_path() / "evil.txt"));
        EXPECT_FALSE(fs::exists(gameData / "evil.txt"));
        EXPECT_FALSE(fs::exists(absolute));
    }
}

TEST_F(PluginMinecraftTest, ImportOfSomethingThatIsNoPackIsAnError) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string messagePart;
    } cases[] = {
        {"not an archive", [](const fs::path& p) { WriteBytes(p, "just bytes"); }, "not a pack archive"},
        {"no manifest",
         [](const fs::path& p) {
             WriteStoredZip(p, {{"readme.txt", "hi"}});
         },
         "no manifest.json"},
        {"manifest is not JSON",
         [](const fs::path& p) {
             WriteStoredZip(p, {{"manifest.json", "{modules: ["}});
         },
         "not valid JSON"},
        {"no known module type",
         [](const fs::path& p) {
             WriteStoredZip(p, {{"manifest.json", Manifest(R"({"type": "skin_pack"})")}});
         },
         "pack type not recognised"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe->calls.clear();
        fs::path pack = staged / "broken.mcpack";
        c.make(pack);

        ApplyMod(pack, "");

        EXPECT_NE(OnlyError().find(c.messagePart), std::string::npos);
        EXPECT_TRUE(Listing(gameData).empty() || Listing(gameData / "behavior_packs").empty());
    }
}

TEST_F(PluginMinecraftTest, ImportWithoutTheGameIsAnError) {
    fs::path pack = staged / "castle.mcpack";
    WriteStoredZip(pack, {{"manifest.json", Manifest(R"({"type": "data"})")}});
    fs::remove_all(gameData);

    ApplyMod(pack, "");

    EXPECT_NE(OnlyError().find("Minecraft data folder not found"), std::string::npos);
    EXPECT_FALSE(fs::exists(gameData));
}

TEST_F(PluginMinecraftTest, AppsAreProgramsOnThePathAndOpeningOneStartsIt) {
    fs::path marker = dir.Path() / "opened";
    fs::path app = jvmtest::ProcessBin() / "addon-test-app";
    WriteBytes(app, "#!/bin/sh\necho started > '" + marker.string() + "'\n");
    fs::permissions(app, fs::perms::owner_all);
    WriteBytes(jvmtest::ProcessBin() / "addon-test-plain", "not executable");

    EXPECT_TRUE(CallStaticBool(kPlugin, "IsAppInstalled", {"addon-test-app"}));
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {"addon-test-plain"}));
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {"com.mojang.minecraftpe"}));
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {"../bin/addon-test-app"}));
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {""}));

    CallStaticVoid(kPlugin, "OpenAppByName", {"com.mojang.minecraftpe"});
    CallStaticVoid(kPlugin, "OpenAppByName", {"addon-test-app"});
    // The program runs on its own; wait for its trace, however long the machine takes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadBytes(marker) != "started\n" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadBytes(marker), "started\n");
    fs::remove(app);
    fs::remove(jvmtest::ProcessBin() / "addon-test-plain");
}

TEST_F(PluginMinecraftTest, EmptyFoldersInTheActivityFallBackToTheXdgDefaults) {
    fs::path home = jvmtest::ProcessHome();
    fs::path defaultGame = home / ".local/share/mcpelauncher/games/com.mojang";
    WriteBytes(home / ".config" / "user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_DOWNLOAD_DIR=\"$HOME/Fetched Files\"\n");
    JavaObject activity = MakeDesktopActivity(kAppId, "", "");
    CallStaticVoid(kPlugin, "Init", {&activity});

    EXPECT_FALSE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
    fs::create_directories(defaultGame);
    EXPECT_TRUE(CallStaticBool(kPlugin, "IsMcpeInstalled"));

    ApplyMod(Stage("castle.mcpack", "bytes"), "Castle.mcpack");
    EXPECT_EQ(ReadBytes(home / "Fetched Files" / "Castle.mcpack"), "bytes");

    fs::remove(home / ".config" / "user-dirs.dirs");
    CallStaticVoid(kPlugin, "Init", {&activity});
    ApplyMod(Stage("castle.mcpack", "other"), "Castle.mcpack");
    EXPECT_EQ(ReadBytes(home / "Downloads" / "Castle.mcpack"), "other");

    fs::remove_all(home / ".local");
    fs::remove_all(home / "Fetched Files");
    fs::remove_all(home / "Downloads");
}

}  // namespace
