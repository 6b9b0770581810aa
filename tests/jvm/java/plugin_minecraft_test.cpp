// The companion plugin (java/com/mcpe/mcplugin) driven through the same JNI layer the app uses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "install/install_leftovers.h"
#include "jvm/jvm_test_support.h"
#include "platform/engine/log.h"
#include "platform/java/desktop_activity.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_error.h"
#include "platform/java/java_interface_proxy.h"
#include "platform/java/jvm.h"
#include "support/stored_zip.h"

extern char** environ;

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
using testsupport::StoredZip;
using testsupport::WriteStoredZip;

// The dotted form is what the call helpers here take. FindClass, used further down for the
// importer, wants slashes instead.
constexpr const char* kPlugin = "com.mcpe.mcplugin.PluginMinecraft";
constexpr const char* kAppId = "org.example.addoninstaller";
// The plugin accepts a provider only if it is the activity's application id followed by
// ".provider", here org.example.addoninstaller.provider. ApplyMod below uses it as its default.
const std::string kProvider = std::string(kAppId) + ".provider";

// The argument is pasted between the array brackets as it stands, so it can hold several module
// objects separated by commas. The header uuid is fixed and there is no version, so packs built
// with this count as the same pack; tests that depend on identity use PackManifest.
std::string Manifest(const std::string& moduleTypes) {
    return R"({"format_version": 2, "header": {"name": "Test pack", "uuid": "0f6e0a6c-0000-4000-8000-000000000001"},
 "modules": [)" +
           moduleTypes + "]}";
}

// A manifest with its own header uuid (the last digits) and version.
std::string PackManifest(int id, const std::string& type, const std::string& version = "1, 0, 0") {
    // The text is 24 characters of prefix and 12 digits, 36 in all, and with the closing zero it
    // needs 37 of the 40 bytes. An id of 7 ends in 000000000007.
    char uuid[40];
    snprintf(uuid, sizeof uuid, "0f6e0a6c-0000-4000-8000-%012d", id);
    // The version goes in as the inside of a JSON array: "2, 1, 0" becomes [2, 1, 0], which the
    // importer prints as 2.1.0. The module's uuid is the same for all packs, so it is the header's
    // uuid that tells them apart.
    return std::string(R"({"format_version": 2, "header": {"name": "Pack", "uuid": ")") + uuid +
           R"(", "version": [)" + version +
           R"(], "min_engine_version": [1, 20, 0]}, "modules": [{"type": ")" + type +
           R"(", "uuid": "1f6e0a6c-0000-4000-8000-000000000001", "version": [1, 0, 0]}]})";
}

// Every file and folder under `root`, by relative path: a file's bytes, or "<dir>" for a folder.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // A sorted map makes two snapshots comparable with one ==, whatever order the file system
    // lists its entries in. Folders are recorded too, so an empty folder left behind also shows as
    // a difference. The root must exist, as the iterator throws otherwise.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(entry.path(), root).string();
        tree[name] = entry.is_directory() ? "<dir>" : ReadBytes(entry.path());
    }
    return tree;
}

// Stands in for one of the importer's hooks: "afterRename" runs between renaming a pack into place and
// reading it back, "afterMoveAside" between moving its earlier copy aside and that rename.
class AfterRenameHook : public JavaInterfaceProxy {
public:
    // The Java side sees this object as a Consumer, so the importer can call it without knowing
    // that it ends in C++.
    explicit AfterRenameHook(std::function<void(const fs::path&)> action)
        : JavaInterfaceProxy("java.util.function.Consumer"), action_(std::move(action)) {}
    // Runs inside the importer's call, with the folder of the pack just renamed into place. Other
    // methods and other argument shapes are ignored. An exception from the action travels back
    // into Java, which one test uses to provoke an unexpected failure.
    void Invoke(const std::string& method, const std::vector<JavaValue>& args) override {
        if (method == "accept" && args.size() == 1 && std::holds_alternative<std::string>(args[0]))
            action_(std::get<std::string>(args[0]));
    }

    // Installs `hook` in the importer (or another class of the plugin) as the hook `name` (null
    // removes it).
    static void Install(const JavaInterfaceProxy* hook, const char* name = "afterRename",
                        const char* owner = "com/mcpe/mcplugin/PackImporter") {
        JNIEnv* env = platform::java::Jvm::Get().Env();
        jclass importer = env->FindClass(owner);
        ASSERT_NE(importer, nullptr);
        jfieldID field = env->GetStaticFieldID(importer, name, "Ljava/util/function/Consumer;");
        ASSERT_NE(field, nullptr);
        env->SetStaticObjectField(importer, field, hook != nullptr ? hook->Object().Get() : nullptr);
        env->DeleteLocalRef(importer);
    }

private:
    std::function<void(const fs::path&)> action_;
};

class PluginMinecraftTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests that search the log must not find lines written by an earlier test.
        engine::Log::Clear();
        fs::create_directories(gameData);
        fs::create_directories(downloads);
        fs::create_directories(staged);
        // The activity carries the application id and both folders. Init has to follow before any
        // other plugin call, since the plugin takes its provider check and its target folders from
        // this object.
        JavaObject activity = MakeDesktopActivity(kAppId, gameData.string(), downloads.string());
        plugin = ConstructObject(kPlugin);
        CallStaticVoid(kPlugin, "Init", {&activity});
        SetCallbacks(probe);
    }

    // Without this the static callback would keep the proxy, and through it this test's probe,
    // alive into the next test.
    void TearDown() override {
        CallStaticVoid(kPlugin, "SetCallbacks", {static_cast<const JavaObject*>(nullptr)});
    }

    // The callback proxy is dropped on the C++ side at once: from here on only the plugin holds it.
    void SetCallbacks(const std::shared_ptr<ProxyProbe>& target) {
        auto callback = JavaInterfaceProxy::Create<RecordingProxy>(jvmtest::kCallbackInterface, target);
        CallStaticVoid(kPlugin, "SetCallbacks", {&callback->Object()});
    }

    // The save name decides the operation: a plain file name saves a copy to the downloads folder,
    // and an empty one imports the pack into the game folder. A failure of the pack or the
    // arguments comes back as an onError report, not as an exception.
    void ApplyMod(const fs::path& pack, const std::string& saveName,
                  const std::string& provider = kProvider) {
        CallStaticVoid(kPlugin, "ApplyMod", {pack.string(), saveName, provider});
    }

    // Staging the same name again replaces the bytes, which tests with several rounds rely on.
    fs::path Stage(const std::string& name, const std::string& bytes) {
        WriteBytes(staged / name, bytes);
        return staged / name;
    }

    // Exactly one report, and it is an error; returns its message.
    std::string OnlyError() {
        // The probe is read but not cleared, so asking twice gives the same message, as some
        // failure texts do. For the same reason a loop has to clear the probe before each round,
        // or the earlier calls are counted as well.
        auto calls = probe->Calls();
        if (calls.size() != 1 || calls[0].method != "onError" || calls[0].args.size() != 1 ||
            !std::holds_alternative<std::string>(calls[0].args[0])) {
            ADD_FAILURE() << "expected one onError(String), got " << calls.size() << " calls"
                          << (calls.empty() ? "" : ", first " + calls[0].method);
            return {};
        }
        return std::get<std::string>(calls[0].args[0]);
    }

    // Also compares threads, so it must be called on the thread that called ApplyMod. The text
    // streamed after the argument check is evaluated only if the check fails, so the first
    // argument is not touched when the list is empty.
    void ExpectOnlySuccess() {
        auto calls = probe->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "onSuccess");
        EXPECT_TRUE(calls[0].args.empty()) << (std::holds_alternative<std::string>(calls[0].args[0])
                                                   ? std::get<std::string>(calls[0].args[0])
                                                   : "");
        EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    }

    // Has to stay the first member: the paths below are built from it in declaration order, and it
    // is destroyed after them.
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
    // A plain file now takes the folder's place, so the test has covered a folder, nothing at all
    // and a file. Only the folder counts as the game.
    WriteBytes(gameData, "a file where the folder belongs");
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
}

TEST_F(PluginMinecraftTest, ManualInstallSavesAByteIdenticalCopyUnderTheSaveName) {
    // The names carry Cyrillic letters, an emoji and a double space, so a lossy conversion between
    // C++ and Java strings or a tidied name would put the file somewhere else.
    const char* names[] = {"Castle.mcpack", "Мод 😀.mcaddon", "two  spaces.zip"};
    unsigned seed = 1;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        probe->calls.clear();
        // A new seed for each round gives new bytes, so a copy left from an earlier round could
        // not pass for this one.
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
    // The old file is made private on purpose: if the save kept the mode of the file it replaces,
    // the permission check at the end would fail.
    fs::permissions(downloads / "Castle.mcpack", fs::perms::owner_read | fs::perms::owner_write);
    std::string bytes = jvmtest::RandomBytes(1000, 7);

    ApplyMod(Stage("castle.mcpack", bytes), "Castle.mcpack");

    ExpectOnlySuccess();
    EXPECT_EQ(ReadBytes(downloads / "Castle.mcpack"), bytes);
    EXPECT_EQ(Listing(downloads), std::vector<std::string>{"Castle.mcpack"});
    // A download is the user's file: it gets the ordinary mode (umask applies), not a temp file's 0600.
    mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old value is put back at once. With a mask
    // of 022 the expected mode is 0666 & ~022 = 0644.
    umask(mask);
    auto expected = static_cast<fs::perms>(0666 & ~mask);
    EXPECT_EQ(fs::status(downloads / "Castle.mcpack").permissions() & fs::perms::mask, expected);
}

TEST_F(PluginMinecraftTest, ASaveNameThatIsNoPlainFileNameIsAnErrorAndWritesNothing) {
    fs::path pack = Stage("castle.mcpack", "not an archive, so the empty name's import fails too");
    // The empty name differs from the others: it is not refused as a name but starts an import,
    // which fails on the staged bytes. The rest are climbing names, names with a separator, an
    // absolute path, and names of dots or blanks alone.
    const char* names[] = {"../x", "a/b", "", "..", ".", "   ", "a\\b", "/abs"};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        probe->calls.clear();

        ApplyMod(pack, name);

        EXPECT_FALSE(OnlyError().empty());
        EXPECT_TRUE(Listing(downloads).empty());
        EXPECT_TRUE(Listing(gameData).empty());
        // A copy saved as "../x" would land beside the downloads folder, so the root is listed too
        // and must still hold just its three folders.
        EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"Downloads", "data", "games"}));
    }
}

TEST_F(PluginMinecraftTest, AProviderOtherThanTheAppsOwnIsAnError) {
    fs::path pack = Stage("castle.mcpack", "bytes");
    // Near misses as well as a foreign one: the id without its suffix, and the right provider with
    // something added. The second would slip through if the plugin compared only the beginning.
    const std::string providers[] = {kAppId, kProvider + ".x", "com.other.app.provider", ""};
    for (const auto& provider : providers) {
        SCOPED_TRACE(provider);
        probe->calls.clear();

        ApplyMod(pack, "Castle.mcpack", provider);

        // A match at position 0 means that the message starts with these words.
        EXPECT_EQ(OnlyError().rfind("provider mismatch", 0), 0u);
        EXPECT_TRUE(Listing(downloads).empty());
    }
}

TEST_F(PluginMinecraftTest, AMissingStagedPackIsAnError) {
    ApplyMod(staged / "missing.mcpack", "Castle.mcpack");

    // The message must name the full path, so that a user can tell which pack was looked for.
    EXPECT_NE(OnlyError().find((staged / "missing.mcpack").string()), std::string::npos);
    EXPECT_TRUE(Listing(downloads).empty());
}

// The download folder is made for the save when it is not there yet, and taken away again when the
// save fails after making it (here: no room left for the pack); one that was there stays.
TEST_F(PluginMinecraftTest, ASaveThatFailsTakesAwayTheFoldersItMade) {
    fs::path disk = dir.Path() / "disk";
    fs::create_directories(disk);
    jvmtest::FullFileSystem full(disk);
    if (!full.Mounted()) GTEST_SKIP() << "mounting a small file system takes root";
    fs::path pack = Stage("castle.mcpack", std::string(256 * 1024, 'p'));
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "folder there before" : "folder made by the save");
        fs::path downloadDir = disk / "Downloads" / "Packs";
        if (existed) fs::create_directories(downloadDir);
        JavaObject activity = MakeDesktopActivity(kAppId, gameData.string(), downloadDir.string());
        CallStaticVoid(kPlugin, "Init", {&activity});
        probe->calls.clear();

        ApplyMod(pack, "Castle.mcpack");

        EXPECT_NE(OnlyError().find("copy failed"), std::string::npos);
        EXPECT_EQ(fs::exists(disk / "Downloads"), existed);
        if (existed) {
            EXPECT_TRUE(Listing(downloadDir).empty());
        }
    }
}

TEST_F(PluginMinecraftTest, TheReportArrivesOnTheCallingThreadBeforeApplyModReturns) {
    fs::path pack = Stage("castle.mcpack", "bytes");
    size_t callsWhenApplyModReturned = 0;
    std::thread::id worker;
    // The count is taken inside the worker, directly after ApplyMod returns there, so a report
    // handed to another thread or delivered later would miss it. The join makes it safe to read
    // the plain variables afterwards.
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

    // One call succeeds and one fails, so both kinds of report are seen to go to the new callback.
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
    // SetUp has already registered the probe, so this has to take it away first. The cast gives
    // the null a type, which the argument list needs to treat it as a Java object.
    CallStaticVoid(kPlugin, "SetCallbacks", {static_cast<const JavaObject*>(nullptr)});

    ApplyMod(Stage("castle.mcpack", "bytes"), "Castle.mcpack");

    EXPECT_EQ(ReadBytes(downloads / "Castle.mcpack"), "bytes");
    EXPECT_TRUE(probe->Calls().empty());
}

TEST_F(PluginMinecraftTest, AFailingCallbackReachesTheCallerOfApplyModAsJavaError) {
    // The probe still records the call before it fails, which is why one call is counted below.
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
    // The pack was in place before the callback ran, so a failing callback does not take the saved
    // file away.
    EXPECT_EQ(ReadBytes(downloads / "Castle.mcpack"), "bytes");
}

TEST_F(PluginMinecraftTest, InitWithSomethingOtherThanTheActivityThrowsAndKeepsTheSettings) {
    JavaObject notAnActivity = ConstructObject("java.lang.Object");
    // A real object of the wrong class and null must be refused in the same way.
    const JavaObject* activities[] = {&notAnActivity, nullptr};
    for (const JavaObject* activity : activities) {
        SCOPED_TRACE(activity ? "object" : "null");
        // Cleared in each round, or the line logged for the first object would satisfy the check
        // for null.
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
        // The refused Init must not have replaced the earlier settings: the plugin still finds the
        // game folder given in SetUp.
        EXPECT_TRUE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
    }
}

// The second case shows that a script module beside a data module still makes a behaviour pack.
// Each case starts with a new, empty game folder, so the listings at the end also show that no
// second kind of folder and no temporary one was made.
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
        // The folder is named after the archive without its extension. The space stays and the
        // exclamation mark becomes an underscore, so "My Pack!.mcpack" gives "My Pack_".
        fs::path unpacked = gameData / c.kindFolder / "My Pack_";
        EXPECT_EQ(ReadBytes(unpacked / "manifest.json"), manifest);
        EXPECT_EQ(ReadBytes(unpacked / "textures" / "stone.png"), texture);
        EXPECT_EQ(Listing(gameData), std::vector<std::string>{c.kindFolder});
        EXPECT_EQ(Listing(gameData / c.kindFolder), std::vector<std::string>{"My Pack_"});
    }
}

// The VM is started with a heap of 64 MiB at most (platform/java/jvm.cpp), so a pack that is larger
// saves and imports only if the plugin streams it through small buffers instead of holding it.
TEST_F(PluginMinecraftTest, APackLargerThanTheWholeJavaHeapSavesAndImports) {
    // 80 << 20 is 83,886,080 bytes, or 80 MiB. The entry is stored without compression, so the
    // archive is at least that large too.
    const std::string body = jvmtest::RandomBytes(80 << 20, 7);
    const std::string manifest = Manifest(R"({"type": "resources"})");
    fs::path pack = staged / "Huge.mcpack";
    WriteStoredZip(pack, {{"manifest.json", manifest}, {"sounds/ambience.ogg", body}});

    ApplyMod(pack, "Huge.mcpack");
    ExpectOnlySuccess();
    EXPECT_EQ(fs::file_size(downloads / "Huge.mcpack"), fs::file_size(pack));

    probe->calls.clear();
    ApplyMod(pack, "");
    ExpectOnlySuccess();
    // Compared inside EXPECT_TRUE so that a mismatch does not print both 80 MiB strings.
    EXPECT_TRUE(ReadBytes(gameData / "resource_packs" / "Huge" / "sounds" / "ambience.ogg") == body);
}

TEST_F(PluginMinecraftTest, ImportOfAnAddonPutsEachPackInItsOwnFolder) {
    fs::path pack = staged / "Bundle.mcaddon";
    // Each folder with a manifest is a pack of its own. Its target is the archive's name, an
    // underscore and the folder's name, so BP becomes Bundle_BP and RP becomes Bundle_RP, and the
    // folder prefix is dropped from the paths inside.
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
    // The manifest has the same uuid as before, so this is the same pack and takes over its
    // folder. The file names differ to tell a replacement from a merge: after a merge old.txt
    // would still be there.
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
    // Lies inside the test's own temporary folder, so even a wrongly accepted entry would not
    // write elsewhere on the machine.
    fs::path absolute = dir.Path() / "absolute-evil.txt";
    // Each kind of name is stopped by a check of its own: the entry's name alone ("..", a leading '/', a
    // drive), or only once the pack's folder prefix is taken off ("BP//abs" names an absolute path).
    struct Case {
        std::string name;
        bool inAddon;  // the entry sits in the folder of a pack of an add-on, not at the archive root
    } cases[] = {
        {"../evil.txt", false},
        {"textures/../../evil.txt", false},
        {"..\\evil.txt", false},
        {absolute.string(), false},
        {"C:/evil.txt", false},
        {"textures/../evil.txt", false},  // would stay inside the pack, yet no name may climb
        {"BP/" + absolute.string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe->calls.clear();
        fs::remove_all(gameData);
        fs::create_directories(gameData);
        fs::path pack = staged / "evil.mcpack";
        std::string prefix = c.inAddon ? "BP/" : "";
        // The valid entries come before the bad one, so an importer that wrote files as it met
        // them would leave fine.txt behind. The empty game folder shows that one bad name refuses
        // the whole archive.
        WriteStoredZip(pack, {{prefix + "manifest.json", Manifest(R"({"type": "data"})")},
                              {prefix + "fine.txt", "fine"},
                              {c.name, "evil"}});

        ApplyMod(pack, "");

        EXPECT_NE(OnlyError().find("outside its folder"), std::string::npos);
        EXPECT_TRUE(Listing(gameData).empty()) << "nothing new in the game's folder";
        EXPECT_FALSE(fs::exists(gameData.parent_path() / "evil.txt"));
        EXPECT_FALSE(fs::exists(absolute));
    }
}

TEST_F(PluginMinecraftTest, ImportGivesPacksWhoseNamesSanitiseAlikeFoldersOfTheirOwn) {
    // The characters ? * and | all turn into underscores. The first pack takes Bundle_x_y, and the
    // second wants the same and gets Bundle_x_y_2. The third would be Bundle_x_y_2 by its own
    // name, finds that taken and becomes Bundle_x_y_2_2. Different header uuids keep them apart as
    // packs.
    fs::path pack = staged / "Bundle.mcaddon";
    WriteStoredZip(pack, {{"x?y/manifest.json", PackManifest(1, "data")},
                          {"x?y/which.txt", "question mark"},
                          {"x*y/manifest.json", PackManifest(2, "data")},
                          {"x*y/which.txt", "star"},
                          {"x_y_2/manifest.json", PackManifest(3, "data")},
                          {"x_y_2/which.txt", "already numbered"},
                          {"x|y/manifest.json", PackManifest(4, "resources")},
                          {"x|y/which.txt", "bar"}});

    // Importing the same archive again replaces each pack in its own folder and adds none.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        probe->calls.clear();
        ApplyMod(pack, "");

        ExpectOnlySuccess();
        fs::path behavior = gameData / "behavior_packs";
        EXPECT_EQ(Listing(behavior),
                  (std::vector<std::string>{"Bundle_x_y", "Bundle_x_y_2", "Bundle_x_y_2_2"}));
        EXPECT_EQ(ReadBytes(behavior / "Bundle_x_y" / "which.txt"), "question mark");
        EXPECT_EQ(ReadBytes(behavior / "Bundle_x_y_2" / "which.txt"), "star");
        EXPECT_EQ(ReadBytes(behavior / "Bundle_x_y_2_2" / "which.txt"), "already numbered");
        // A pack of another kind goes to another folder, so its name needs no number.
        EXPECT_EQ(Listing(gameData / "resource_packs"), std::vector<std::string>{"Bundle_x_y"});
        EXPECT_EQ(ReadBytes(gameData / "resource_packs" / "Bundle_x_y" / "which.txt"), "bar");
    }
}

TEST_F(PluginMinecraftTest, ImportNeverTakesTheFolderOfAnotherPack) {
    fs::path behavior = gameData / "behavior_packs";
    // Holds a pack with another uuid under the very name the import would choose. The folder
    // castle_2 has no manifest to say whose it is, so it is left alone as well, and the new pack
    // ends up in castle_3.
    WriteBytes(behavior / "castle" / "manifest.json", PackManifest(7, "data"));
    WriteBytes(behavior / "castle" / "mine.txt", "someone else's pack");
    WriteBytes(behavior / "castle_2" / "notes.txt", "a folder with no manifest");
    auto before = Tree(behavior);
    fs::path pack = staged / "castle.mcpack";
    WriteStoredZip(pack, {{"manifest.json", PackManifest(1, "data")}, {"ours.txt", "ours"}});

    ApplyMod(pack, "");

    ExpectOnlySuccess();
    auto after = Tree(behavior);
    // Looking up a path that is gone gives an empty string. No entry in the first snapshot is
    // empty, since folders read "<dir>", so a deleted file fails here too.
    for (const auto& [path, bytes] : before) EXPECT_EQ(after[path], bytes) << path;
    EXPECT_EQ(ReadBytes(behavior / "castle_3" / "ours.txt"), "ours");
    EXPECT_EQ(Listing(behavior), (std::vector<std::string>{"castle", "castle_2", "castle_3"}));
}

TEST_F(PluginMinecraftTest, AnImportThatFailsPartWayLeavesTheGameFolderAsItWas) {
    // The manifests here say version 2.0.0 with the same uuid as the copy already in the game. The
    // import is therefore a replacement, and undoing it must bring the old copy back.
    std::string damaged = StoredZip({{"manifest.json", PackManifest(1, "data", "2, 0, 0")},
                                     {"textures/a.png", "a"},
                                     {"textures/b.png", "b"}});
    // The local header of the last entry loses its signature; the central directory still lists it.
    damaged[damaged.rfind("PK\x03\x04") + 3] = '\x05';
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a file where a folder is needed",
         [](const fs::path& p) {
             WriteStoredZip(p, {{"manifest.json", PackManifest(1, "data", "2, 0, 0")},
                                {"textures", "a file"},
                                {"textures/a.png", "a"}});
         }},
        {"two names for one file",
         [](const fs::path& p) {
             // Both names lead to the same file once the "." is resolved, so accepting them would
             // let the second entry overwrite the first.
             WriteStoredZip(p, {{"manifest.json", PackManifest(1, "data", "2, 0, 0")},
                                {"textures/a.png", "a"},
                                {"textures/./a.png", "again"}});
         }},
        {"a name longer than the file system takes",
         [](const fs::path& p) {
             // The name has 304 characters with its ending, while common Linux file systems take
             // 255 bytes.
             WriteStoredZip(p, {{"manifest.json", PackManifest(1, "data", "2, 0, 0")},
                                {"textures/a.png", "a"},
                                {"textures/" + std::string(300, 'n') + ".png", "long"}});
         }},
        {"a damaged entry", [&](const fs::path& p) { WriteBytes(p, damaged); }},
        {"the second pack of an add-on",
         [](const fs::path& p) {
             // The resource pack is sound and comes first; the behaviour pack then needs "items"
             // both as a file and as a folder. The failure of one pack must undo the whole add-on,
             // so no resource pack may remain.
             WriteStoredZip(p, {{"RP/manifest.json", PackManifest(2, "resources")},
                                {"RP/textures/a.png", "a"},
                                {"BP/manifest.json", PackManifest(1, "data", "2, 0, 0")},
                                {"BP/items", "a file"},
                                {"BP/items/food.json", "{}"}});
         }},
    };
    // The game already holds an earlier copy of the behaviour pack; no resource_packs folder yet.
    WriteBytes(gameData / "behavior_packs" / "castle" / "manifest.json", PackManifest(1, "data"));
    // An extra file that the new archives do not contain. It would be missing if a failed import
    // had deleted or overwritten the old folder.
    WriteBytes(gameData / "behavior_packs" / "castle" / "old.txt", "old");
    WriteBytes(gameData / "behavior_packs" / "castle_BP" / "manifest.json", PackManifest(1, "data"));
    // One snapshot serves all the cases, because each must restore exactly this state, down to the
    // absence of a resource_packs folder.
    auto before = Tree(gameData);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe->calls.clear();
        fs::path pack = staged / "castle.mcpack";
        c.make(pack);

        ApplyMod(pack, "");

        EXPECT_FALSE(OnlyError().empty());
        EXPECT_EQ(Tree(gameData), before);
    }
}

TEST_F(PluginMinecraftTest, AManifestThatReadsBackOtherThanTheArchiveSaysUndoesTheWholeImport) {
    struct Case {
        const char* name;
        std::string written;  // what the manifest of the behaviour pack holds when it is read back
        std::string messagePart;
    } cases[] = {
        {"another version", PackManifest(1, "data", "1, 0, 0"),
         "reads back as uuid 0f6e0a6c-0000-4000-8000-000000000001, version 1.0.0; the archive has uuid "
         "0f6e0a6c-0000-4000-8000-000000000001, version 2.1.0"},
        {"another uuid", PackManifest(9, "data", "2, 1, 0"),
         "reads back as uuid 0f6e0a6c-0000-4000-8000-000000000009"},
        {"no manifest", "", "no manifest.json in"},
        {"not JSON", "{\"header\":", "is not valid JSON"},
    };
    // Earlier copies of both packs are in the game; the resource pack is renamed into place first.
    WriteBytes(gameData / "resource_packs" / "castle_RP" / "manifest.json", PackManifest(2, "resources"));
    WriteBytes(gameData / "resource_packs" / "castle_RP" / "old.txt", "old resources");
    WriteBytes(gameData / "behavior_packs" / "castle_BP" / "manifest.json", PackManifest(1, "data"));
    WriteBytes(gameData / "behavior_packs" / "castle_BP" / "old.txt", "old behaviour");
    auto before = Tree(gameData);
    fs::path pack = staged / "castle.mcaddon";
    // Both packs replace earlier copies. The fault is in the second one, so by then the first is
    // already in place and has to be taken out again to bring its old copy back.
    WriteStoredZip(pack, {{"RP/manifest.json", PackManifest(2, "resources", "2, 1, 0")},
                          {"RP/new.txt", "new resources"},
                          {"BP/manifest.json", PackManifest(1, "data", "2, 1, 0")},
                          {"BP/new.txt", "new behaviour"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe->calls.clear();
        auto hook = JavaInterfaceProxy::Create<AfterRenameHook>([&](const fs::path& folder) {
            // The hook is called for each renamed pack, and just the behaviour pack is tampered
            // with. An empty text in the case means that the manifest stays deleted instead of
            // being written anew.
            if (folder.filename() != "castle_BP") return;
            fs::remove(folder / "manifest.json");
            if (!c.written.empty()) WriteBytes(folder / "manifest.json", c.written);
        });
        AfterRenameHook::Install(hook.get());

        ApplyMod(pack, "");
        // Removed before anything is checked, since the hook refers to this round's case and must
        // not run in a later import.
        AfterRenameHook::Install(nullptr);

        EXPECT_NE(OnlyError().find(c.messagePart), std::string::npos) << OnlyError();
        EXPECT_EQ(Tree(gameData), before);
    }

    // The same import with nothing in its way succeeds.
    probe->calls.clear();
    // Shows that the failures came from the tampering and not from the archive, and that the
    // restored folders can be replaced normally afterwards.
    ApplyMod(pack, "");
    ExpectOnlySuccess();
    EXPECT_EQ(Listing(gameData / "behavior_packs" / "castle_BP"),
              (std::vector<std::string>{"manifest.json", "new.txt"}));
    EXPECT_EQ(Listing(gameData / "resource_packs"), std::vector<std::string>{"castle_RP"});
    EXPECT_EQ(Listing(gameData / "behavior_packs"), std::vector<std::string>{"castle_BP"});
}

// Before the new copy is renamed into place the earlier one waits aside, and after it too: a failure
// at either moment puts the earlier copy back and leaves no aside folder.
TEST_F(PluginMinecraftTest, AFailureOutsideThePluginsOwnChecksIsStillReportedAndUndone) {
    WriteBytes(gameData / "behavior_packs" / "castle" / "manifest.json", PackManifest(1, "data"));
    WriteBytes(gameData / "behavior_packs" / "castle" / "old.txt", "old");
    auto before = Tree(gameData);
    fs::path pack = staged / "castle.mcpack";
    WriteStoredZip(pack, {{"manifest.json", PackManifest(1, "data", "2, 0, 0")}, {"new.txt", "new"}});
    for (const char* moment : {"afterMoveAside", "afterRename"}) {
        SCOPED_TRACE(moment);
        probe->calls.clear();
        auto hook = JavaInterfaceProxy::Create<AfterRenameHook>(
            [](const fs::path&) { throw std::runtime_error("the disk went away"); });
        AfterRenameHook::Install(hook.get(), moment);

        ApplyMod(pack, "");
        AfterRenameHook::Install(nullptr, moment);

        EXPECT_NE(OnlyError().find("unexpected failure: RuntimeException"), std::string::npos) << OnlyError();
        EXPECT_EQ(Tree(gameData), before);
    }
}

// A process killed between the importer's two renames leaves the earlier copy aside and its folder
// free. The state on disk at that moment is taken (a copy of the game's folder), and the clean-up that
// the next start runs puts the earlier copy back where it was and takes the half-done import away.
TEST_F(PluginMinecraftTest, AnImportKilledBetweenItsRenamesLeavesWhatTheNextStartPutsBack) {
    fs::path behavior = gameData / "behavior_packs";
    WriteBytes(behavior / "castle" / "manifest.json", PackManifest(1, "data"));
    WriteBytes(behavior / "castle" / "textures" / "old.png", "old");
    auto before = Tree(gameData);
    fs::path pack = staged / "castle.mcpack";
    WriteStoredZip(pack, {{"manifest.json", PackManifest(1, "data", "2, 0, 0")}, {"new.txt", "new"}});
    fs::path killed = dir.Path() / "killed";
    auto hook = JavaInterfaceProxy::Create<AfterRenameHook>([&](const fs::path& folder) {
        EXPECT_EQ(folder, behavior / "castle");
        fs::copy(gameData, killed, fs::copy_options::recursive);
    });
    AfterRenameHook::Install(hook.get(), "afterMoveAside");

    ApplyMod(pack, "");
    AfterRenameHook::Install(nullptr, "afterMoveAside");

    // The import itself went on and succeeded, and removed the earlier copy.
    ExpectOnlySuccess();
    EXPECT_EQ(Listing(behavior), std::vector<std::string>{"castle"});
    EXPECT_EQ(Listing(behavior / "castle"), (std::vector<std::string>{"manifest.json", "new.txt"}));

    // What the kill left: the unpacked new copy, and the earlier one aside under its own name.
    std::map<std::string, std::string> left;  // suffix -> name
    for (const auto& name : Listing(killed / "behavior_packs"))
        left[name.starts_with(".mcplugin-") ? name.substr(name.rfind('.')) : name] = name;
    ASSERT_EQ(left.size(), 2u);
    ASSERT_TRUE(left.contains(".aside") && left.contains(".part"));
    EXPECT_EQ(Listing(killed / "behavior_packs" / left[".aside"]), std::vector<std::string>{"castle"});
    EXPECT_EQ(Listing(killed / "behavior_packs" / left[".part"]),
              (std::vector<std::string>{"manifest.json", "new.txt"}));

    // A start an hour later.
    const auto done = install::RemoveInstallLeftovers(
        {"", "", killed.string()}, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(done.removed, 1u);
    EXPECT_EQ(done.restored, std::vector<std::string>{(killed / "behavior_packs" / "castle").string()});
    EXPECT_EQ(Tree(killed), before);
}

// What the importer forces and renames, in order, and whether the report had come by then; removed
// from the importer when the test ends.
struct ImportSteps {
    struct Step {
        std::string what;           // "file PATH", "folder PATH", "aside PATH", "place PATH"
        bool reported;              // the plugin had reported by then
        bool asidesLeft;            // an aside folder of the import was still on disk
        std::size_t unpackedFiles;  // files in the staging folders then
    };
    std::vector<Step> steps;

    ImportSteps(const std::shared_ptr<ProxyProbe>& probe, const fs::path& gameData) {
        const auto record = [this, probe, gameData](const std::string& what) {
            bool asides = false;
            std::size_t files = 0;
            for (const char* kind : {"resource_packs", "behavior_packs"}) {
                if (!fs::exists(gameData / kind)) continue;
                for (const auto& name : Listing(gameData / kind)) {
                    asides |= name.ends_with(".aside");
                    if (!name.ends_with(".part")) continue;
                    for (const auto& entry : fs::recursive_directory_iterator(gameData / kind / name))
                        files += entry.is_regular_file() ? 1 : 0;
                }
            }
            steps.push_back({what, !probe->Calls().empty(), asides, files});
        };
        sync =
            JavaInterfaceProxy::Create<AfterRenameHook>([record](const fs::path& p) { record(p.string()); });
        aside = JavaInterfaceProxy::Create<AfterRenameHook>(
            [record](const fs::path& p) { record("aside " + p.string()); });
        place = JavaInterfaceProxy::Create<AfterRenameHook>(
            [record](const fs::path& p) { record("place " + p.string()); });
        AfterRenameHook::Install(sync.get(), "afterForce", "com/mcpe/mcplugin/DiskSync");
        AfterRenameHook::Install(aside.get(), "afterMoveAside");
        AfterRenameHook::Install(place.get(), "afterPutInPlace");
    }
    ~ImportSteps() {
        AfterRenameHook::Install(nullptr, "afterForce", "com/mcpe/mcplugin/DiskSync");
        AfterRenameHook::Install(nullptr, "afterMoveAside");
        AfterRenameHook::Install(nullptr, "afterPutInPlace");
    }

    // The index of the first step that is `what`, or -1.
    int Find(const std::string& what) const {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].what == what) return static_cast<int>(i);
        return -1;
    }
    int FirstRename() const {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].what.starts_with("aside ") || steps[i].what.starts_with("place "))
                return static_cast<int>(i);
        return -1;
    }
    int LastRename() const {
        int last = -1;
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].what.starts_with("aside ") || steps[i].what.starts_with("place "))
                last = static_cast<int>(i);
        return last;
    }

    std::shared_ptr<AfterRenameHook> sync, aside, place;
};

// A success is on disk when it is reported: each unpacked file and folder is forced before the first
// rename (all written first, then all forced), each pack folder's entry after the last rename, and
// the earlier copies are removed only after that. An import of several packs also forces its record
// and the game's folder before its first rename, and the record's removal before its report.
TEST_F(PluginMinecraftTest, AnImportIsForcedToDiskBeforeItIsReported) {
    struct Case {
        const char* name;
        std::vector<testsupport::ZipItem> entries;
        std::map<std::string, std::string>
            packFolders;  // archive folder -> the pack's folder, below the game
    } cases[] = {
        {"a pack over its earlier copy",
         {{"manifest.json", PackManifest(1, "data", "2, 0, 0")},
          {"a/b/deep.txt", "deep"},
          {"top.txt", "top"}},
         {{"", "behavior_packs/castle"}}},
        {"an add-on of two packs, new kind folders",
         {{"RP/manifest.json", PackManifest(2, "resources")},
          {"RP/textures/", ""},
          {"RP/textures/a.png", "a"},
          {"BP/manifest.json", PackManifest(3, "data")},
          {"BP/items/food.json", "{}"}},
         {{"RP/", "resource_packs/castle_RP"}, {"BP/", "behavior_packs/castle_BP"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        probe->calls.clear();
        fs::remove_all(gameData);
        if (c.packFolders.size() == 1)
            WriteBytes(gameData / "behavior_packs" / "castle" / "manifest.json", PackManifest(1, "data"));
        fs::create_directories(gameData);
        fs::path pack = staged / (c.packFolders.size() == 1 ? "castle.mcpack" : "castle.mcaddon");
        WriteStoredZip(pack, c.entries);
        std::optional<ImportSteps> steps(std::in_place, probe, gameData);

        ApplyMod(pack, "");
        ExpectOnlySuccess();
        const auto recorded = steps->steps;
        const int firstRename = steps->FirstRename(), lastRename = steps->LastRename();
        steps.reset();

        ASSERT_GE(firstRename, 0);
        for (const auto& step : recorded) EXPECT_FALSE(step.reported) << step.what;
        // Each unpacked file and folder forced before the first rename, under its staging folder.
        std::vector<std::string> before, unpackedFiles, unpackedFolders;
        for (int i = 0; i < firstRename; ++i) before.push_back(recorded[i].what);
        for (const auto& [prefix, folder] : c.packFolders) {
            for (const auto& [path, bytes] : Tree(gameData / folder)) {
                const bool isFolder = bytes == "<dir>";
                (isFolder ? unpackedFolders : unpackedFiles).push_back(fs::path(folder).parent_path() / path);
            }
            unpackedFolders.push_back(fs::path(folder).parent_path());  // the staging folder itself
        }
        std::size_t files = 0, folders = 0;
        for (const auto& what : before) {
            const bool file = what.starts_with("file ");
            const fs::path path = what.substr(file ? 5 : 7);
            const auto relative = fs::relative(path, gameData);
            // kind/.mcplugin-<uuid>.part/rest -> kind/rest
            auto it = relative.begin();
            fs::path kind = *it++;
            if (it == relative.end() || !it->string().ends_with(".part")) continue;
            fs::path rest = kind;
            for (++it; it != relative.end(); ++it) rest /= *it;
            const auto& expected = file ? unpackedFiles : unpackedFolders;
            EXPECT_NE(std::find(expected.begin(), expected.end(), rest.string()), expected.end()) << what;
            ++(file ? files : folders);
        }
        // All of them written before the first was forced.
        EXPECT_EQ(recorded.front().unpackedFiles, unpackedFiles.size());
        EXPECT_EQ(files, unpackedFiles.size());
        EXPECT_EQ(folders, unpackedFolders.size());
        // Each pack folder's entry after the last rename, the earlier copy still aside.
        for (const auto& [prefix, folder] : c.packFolders) {
            const int at = [&] {
                for (std::size_t i = 0; i < recorded.size(); ++i)
                    if (recorded[i].what == "folder " + (gameData / folder).parent_path().string())
                        return static_cast<int>(i);
                return -1;
            }();
            EXPECT_GT(at, lastRename) << folder;
            if (c.packFolders.size() == 1 && at >= 0) {
                EXPECT_TRUE(recorded[at].asidesLeft);
            }
        }
        if (c.packFolders.size() > 1) {
            // The record, then the game's folder, before the first rename; the game's folder again last.
            const std::string gameFolder = "folder " + gameData.string();
            int record = -1, gameBefore = -1;
            for (int i = 0; i < firstRename; ++i) {
                if (recorded[i].what.starts_with("file " + gameData.string() + "/.mcplugin-") &&
                    recorded[i].what.ends_with(".import"))
                    record = i;
                if (recorded[i].what == gameFolder) gameBefore = i;
            }
            EXPECT_GE(record, 0);
            EXPECT_GT(gameBefore, record);
            EXPECT_EQ(recorded.back().what, gameFolder);
        }
        EXPECT_FALSE(recorded.back().reported);
        // After the report the earlier copy and the record are gone.
        for (const auto& name : Listing(gameData)) EXPECT_FALSE(name.starts_with(".mcplugin-")) << name;
        for (const auto& [prefix, folder] : c.packFolders)
            EXPECT_EQ(Listing((gameData / folder).parent_path()),
                      std::vector<std::string>{fs::path(folder).filename().string()});
    }
}

// Runs the importer in a VM of its own that stops dead at its `step`th step (ImportKiller.java);
// returns its exit status (86: stopped there, 0: the import was done first).
int ImportStoppedAt(const fs::path& pack, const fs::path& gameData, int step) {
    std::vector<std::string> all = {ADDON_JAVA,
                                    "-Xshare:auto",
                                    "-cp",
                                    std::string(ADDON_PLUGIN_JAR) + ":" + ADDON_IMPORT_KILLER_JAR,
                                    "com.mcpe.mcplugin.ImportKiller",
                                    pack.string(),
                                    gameData.string(),
                                    std::to_string(step)};
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An import of two packs stopped dead at any of its steps (each sync, each move aside, each rename
// into place) leaves what the next start's clean-up rolls back whole, to the game's folders exactly as
// they were; stopped after its last step, when its record's removal is forced, it is done, and the
// clean-up keeps it.
TEST_F(PluginMinecraftTest, AnAddonImportStoppedDeadAtAnyStepIsRolledBackWholeByTheNextStart) {
    struct Case {
        const char* name;
        bool behaviourEarlier;  // the game holds an earlier copy of the second pack too
    } cases[] = {{"both packs over earlier copies", true}, {"the second pack new to the game", false}};
    fs::path pack = staged / "castle.mcaddon";
    WriteStoredZip(pack, {{"RP/manifest.json", PackManifest(2, "resources", "2, 0, 0")},
                          {"RP/textures/new.png", "new resources"},
                          {"BP/manifest.json", PackManifest(1, "data", "2, 0, 0")},
                          {"BP/items/food.json", "new behaviour"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto setUp = [&] {
            fs::remove_all(gameData);
            WriteBytes(gameData / "resource_packs" / "castle_RP" / "manifest.json",
                       PackManifest(2, "resources"));
            WriteBytes(gameData / "resource_packs" / "castle_RP" / "old.txt", "old resources");
            if (c.behaviourEarlier) {
                WriteBytes(gameData / "behavior_packs" / "castle_BP" / "manifest.json",
                           PackManifest(1, "data"));
                WriteBytes(gameData / "behavior_packs" / "castle_BP" / "old.txt", "old behaviour");
            }
            return Tree(gameData);
        };
        std::vector<std::map<std::string, std::string>> afterCleanUp;  // by step, from 1
        int done = 0;
        for (int step = 1; step <= 60 && done == 0; ++step) {
            SCOPED_TRACE(step);
            setUp();
            const int status = ImportStoppedAt(pack, gameData, step);
            if (status == 0) {
                done = step;
                break;
            }
            ASSERT_EQ(status, 86);
            install::RemoveInstallLeftovers({"", "", gameData.string()},
                                            fs::file_time_type::clock::now() + std::chrono::hours(1));
            afterCleanUp.push_back(Tree(gameData));
        }
        ASSERT_GT(done, 0);
        // The import done, and the clean-up after it.
        install::RemoveInstallLeftovers({"", "", gameData.string()},
                                        fs::file_time_type::clock::now() + std::chrono::hours(1));
        const auto imported = Tree(gameData);
        EXPECT_EQ(ReadBytes(gameData / "resource_packs" / "castle_RP" / "textures" / "new.png"),
                  "new resources");
        EXPECT_EQ(ReadBytes(gameData / "behavior_packs" / "castle_BP" / "items" / "food.json"),
                  "new behaviour");
        // Four files, four folders, the record, the game's folder, three or four renames, two pack
        // folders, the game's folder: the last of them after the import held.
        EXPECT_EQ(done - 1, c.behaviourEarlier ? 17 : 16);
        const auto before = setUp();
        for (int step = 1; step < done - 1; ++step)
            EXPECT_EQ(afterCleanUp[step - 1], before) << "stopped at step " << step;
        ASSERT_GE(done, 2);
        EXPECT_EQ(afterCleanUp[done - 2], imported) << "stopped after the record's removal was forced";
    }
}

TEST_F(PluginMinecraftTest, ADeeplyNestedManifestIsReportedAsAnError) {
    for (const char* shape : {"[]", "{}"}) {
        SCOPED_TRACE(shape);
        probe->calls.clear();
        // Far deeper than the parser allows. The limit has to stop it with an ordinary message,
        // since a parser that calls itself for each level could run out of stack at such a depth.
        const int depth = 100'000;
        std::string nested;
        // Six characters per level is the larger of the two shapes: five for {"a": and one for the
        // closing brace.
        nested.reserve(depth * 6);
        // The first character of the shape picks the opening text and the second closes it. At a
        // depth of two the results would be [[0]] and {"a":{"a":0}}, so both are valid JSON and
        // fail for their depth alone.
        for (int i = 0; i < depth; ++i) nested += shape[0] == '[' ? "[" : "{\"a\":";
        nested += "0";
        for (int i = 0; i < depth; ++i) nested += shape[1];
        fs::path pack = staged / "deep.mcpack";
        WriteStoredZip(pack, {{"manifest.json", nested}});

        ApplyMod(pack, "");

        EXPECT_NE(OnlyError().find("manifest.json of deep.mcpack is not valid JSON: nested deeper than"),
                  std::string::npos)
            << OnlyError();
        EXPECT_TRUE(Listing(gameData).empty());
    }
}

TEST_F(PluginMinecraftTest, ImportOfSomethingThatIsNoPackIsAnError) {
    // The cases fail one stage further each time: opening the archive, finding a manifest, parsing
    // it, and recognising the module type.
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
        // An empty behavior_packs folder is accepted after a failure; a pack inside it is not.
        EXPECT_TRUE(Listing(gameData).empty() || Listing(gameData / "behavior_packs").empty());
    }
}

TEST_F(PluginMinecraftTest, ImportWithoutTheGameIsAnError) {
    fs::path pack = staged / "castle.mcpack";
    WriteStoredZip(pack, {{"manifest.json", Manifest(R"({"type": "data"})")}});
    // Removed after SetUp, so the plugin was initialised while the game was there. The import has
    // to notice and must not create the folder itself, or the game would look installed
    // afterwards.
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
    // Present in the same folder but not executable, so a check that only looks for the file name
    // would wrongly accept it.
    WriteBytes(jvmtest::ProcessBin() / "addon-test-plain", "not executable");

    EXPECT_TRUE(CallStaticBool(kPlugin, "IsAppInstalled", {"addon-test-app"}));
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {"addon-test-plain"}));
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {"com.mojang.minecraftpe"}));
    // An app is given by its bare name. A name with a path in it is refused, and so is the empty
    // one.
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {"../bin/addon-test-app"}));
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsAppInstalled", {""}));

    // Opening an app that is not installed must do nothing: an exception here would end the test
    // before the second call.
    CallStaticVoid(kPlugin, "OpenAppByName", {"com.mojang.minecraftpe"});
    CallStaticVoid(kPlugin, "OpenAppByName", {"addon-test-app"});
    // The program runs on its own; wait for its trace, however long the machine takes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the content, not just the file, because the shell creates the marker before echo
    // writes to it. The loop checks every 10 ms and gives up after 30 seconds, leaving the
    // comparison below to fail.
    while (ReadBytes(marker) != "started\n" && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadBytes(marker), "started\n");
    // These programs are in the bin folder of the test process, not in the fixture's temporary
    // folder, so they are removed by hand.
    fs::remove(app);
    fs::remove(jvmtest::ProcessBin() / "addon-test-plain");
}

TEST_F(PluginMinecraftTest, EmptyFoldersInTheActivityFallBackToTheXdgDefaults) {
    fs::path home = jvmtest::ProcessHome();
    fs::path defaultGame = home / ".local/share/mcpelauncher/games/com.mojang";
    WriteBytes(home / ".config" / "user-dirs.dirs",
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
               "XDG_DOWNLOAD_DIR=\"$HOME/Fetched Files\"\n");
    // Two empty folders ask for the defaults: the launcher's data folder under the home, and the
    // downloads folder named in user-dirs.dirs.
    JavaObject activity = MakeDesktopActivity(kAppId, "", "");
    CallStaticVoid(kPlugin, "Init", {&activity});

    // The default game folder does not exist yet, so the first answer is no. Creating it changes
    // the answer without another Init.
    EXPECT_FALSE(CallStaticBool(kPlugin, "IsMcpeInstalled"));
    fs::create_directories(defaultGame);
    EXPECT_TRUE(CallStaticBool(kPlugin, "IsMcpeInstalled"));

    ApplyMod(Stage("castle.mcpack", "bytes"), "Castle.mcpack");
    // The download line is found after a comment and another setting, $HOME is replaced by the
    // home folder, and the space in the quoted name is kept.
    EXPECT_EQ(ReadBytes(home / "Fetched Files" / "Castle.mcpack"), "bytes");

    fs::remove(home / ".config" / "user-dirs.dirs");
    // Init is called again once user-dirs.dirs is gone, and the next save must go to the plain
    // Downloads folder in the home. New bytes are staged so that this copy cannot be confused with
    // the first.
    CallStaticVoid(kPlugin, "Init", {&activity});
    ApplyMod(Stage("castle.mcpack", "other"), "Castle.mcpack");
    EXPECT_EQ(ReadBytes(home / "Downloads" / "Castle.mcpack"), "other");

    // The home belongs to the test process and is not part of the fixture's folder. A game folder
    // left here would be found by any later test that relies on the defaults.
    fs::remove_all(home / ".local");
    fs::remove_all(home / "Fetched Files");
    fs::remove_all(home / "Downloads");
}

// What the desktop's user-dirs.dirs may be instead of its few lines: each is passed over, and saved packs
// go to ~/Downloads. The pipe gets a writer after a few seconds, so that a reader waiting in its open
// reads the line it names and fails the case instead of hanging the test.
TEST_F(PluginMinecraftTest, AUserDirsFileThatIsNoSmallTextFileIsPassedOver) {
    fs::path home = jvmtest::ProcessHome();
    const fs::path config = home / ".config" / "user-dirs.dirs";
    const std::string line = "XDG_DOWNLOAD_DIR=\"$HOME/Fetched Files\"\n";
    JavaObject activity = MakeDesktopActivity(kAppId, "", "");
    const auto savesToDownloads = [&](const std::string& what) {
        CallStaticVoid(kPlugin, "Init", {&activity});
        ApplyMod(Stage("castle.mcpack", what), "Castle.mcpack");
        EXPECT_EQ(ReadBytes(home / "Downloads" / "Castle.mcpack"), what) << what;
        EXPECT_FALSE(fs::exists(home / "Fetched Files")) << what;
        fs::remove_all(home / "Fetched Files");
        fs::remove(config);
    };

    WriteBytes(config, std::string(70 * 1024, '#') + "\n" + line);
    savesToDownloads("a file over 64 KiB");

    WriteBytes(config, "XDG_DOWNLOAD_DIR=\"$HOME/Fetched \xff\"\n");
    savesToDownloads("bytes that are not UTF-8");

    fs::create_directories(config.parent_path());
    ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
    std::atomic<bool> passedOver{false};
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!passedOver && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (passedOver) return;
        const int fd = ::open(config.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return;  // no reader waits: the plugin passed the pipe over
        [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
        ::close(fd);
    });
    savesToDownloads("a named pipe");
    passedOver = true;
    writer.join();
    fs::remove_all(home / "Downloads");
}

}  // namespace
