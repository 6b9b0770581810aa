// The plugin's class-data archive: found beside the jar, used when it fits, and never in the way when
// it does not. Each start is a process of its own (a death-test child), since a process has one VM;
// this binary therefore never starts a VM in the parent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/java/desktop_activity.h"
#include "platform/java/java_calls.h"
#include "platform/java/java_object.h"
#include "platform/java/jvm.h"
#include "support/stored_zip.h"

namespace {

namespace fs = std::filesystem;
using platform::java::ClassArchiveFor;
using platform::java::Jvm;
using platform::java::JvmOptions;

constexpr const char* kPlugin = "com.mcpe.mcplugin.PluginMinecraft";
constexpr const char* kAppId = "org.example.addoninstaller";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "addon-archive-tests-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// One jar at one path for the whole suite, with an archive made for it by the build's own recipe:
// the archive names the jar by its path, so every case puts its files back at that path.
class ClassArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new fs::path(MakeTempFolder());
        fs::copy_file(ADDON_PLUGIN_JAR, Jar());
        jarTime = fs::last_write_time(Jar());
        const std::string command = std::string("'") + ADDON_CMAKE_COMMAND + "' -DJAVA='" + ADDON_JAVA +
                                    "' -DJAR='" + Jar().string() + "' -DARCHIVE='" + Archive().string() +
                                    "' -P '" + ADDON_CLASS_ARCHIVE_SCRIPT + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        goodArchive = new std::string(Read(Archive()));
    }

    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*root, ignored);
        delete root;
        delete goodArchive;
    }

    void SetUp() override {
        ASSERT_FALSE(goodArchive->empty());
        fs::remove(Archive());
        Write(Archive(), *goodArchive);
        fs::last_write_time(Jar(), jarTime);
        fs::remove_all(Work());
        fs::create_directories(Work() / "game");
    }

    static fs::path Jar() { return *root / "mcplugin.jar"; }
    static fs::path Archive() { return *root / "mcplugin.jsa"; }
    static fs::path Work() { return *root / "work"; }
    static fs::path ClassLog() { return Work() / "classes.log"; }

    // Starts the VM as the host does, with the suite's jar, logging every class it loads to ClassLog(),
    // and makes the host's activity.
    static platform::java::JavaObject StartLoggingClasses() {
        JvmOptions options;
        options.classPath = Jar().string();
        options.extraOptions = {"-Xlog:class+load=info:file=" + ClassLog().string()};
        Jvm::Get(options);
        return platform::java::MakeDesktopActivity(kAppId, (Work() / "game").string(),
                                                   (Work() / "downloads").string());
    }

    // In a child process: starts the VM as the host does, with the suite's jar, and makes a manual
    // install through the plugin. Exits 0 only if the VM started and the pack was saved whole.
    static void StartAndSave() {
        const fs::path pack = Work() / "staged.mcpack";
        const std::string bytes(100'000, 'p');
        Write(pack, bytes);
        try {
            auto activity = StartLoggingClasses();
            platform::java::CallStaticVoid(kPlugin, "Init", {&activity});
            platform::java::CallStaticVoid(
                kPlugin, "ApplyMod", {pack.string(), "Saved.mcpack", std::string(kAppId) + ".provider"});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::_Exit(2);
        }
        std::_Exit(Read(Work() / "downloads" / "Saved.mcpack") == bytes ? 0 : 3);
    }

    // In a child process: the plugin calls of an automatic install, in its order (the bridge's
    // set-up, then the check for the game). Exits 0 when the plugin found the game.
    static void StartAndCheckForTheGame() {
        try {
            auto activity = StartLoggingClasses();
            platform::java::ConstructObject(kPlugin);
            platform::java::CallStaticVoid(kPlugin, "Init", {&activity});
            std::_Exit(platform::java::CallStaticBool(kPlugin, "IsMcpeInstalled") ? 0 : 3);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::_Exit(2);
        }
    }

    // In a child process: the plugin calls of an import (the file opener did not take the pack), twice,
    // so that the second replaces the pack the first left. Exits 0 when both imported the pack whole.
    static void StartAndImportTwice() {
        const fs::path pack = Work() / "staged.mcpack";
        const std::string texture(50'000, 't');
        // A folder the archive lists and a file two folders down in folders it does not list: the
        // import makes both kinds.
        testsupport::WriteStoredZip(
            pack, {{"manifest.json", R"({"format_version": 2, "header": {"name": "p", "uuid": )"
                                     R"("00000000-0000-4000-8000-0000000000a1", "version": [1, 0, 0]}, )"
                                     R"("modules": [{"type": "resources", "uuid": )"
                                     R"("00000000-0000-4000-8000-0000000000a2", "version": [1, 0, 0]}]})"},
                   {"sounds/", ""},
                   {"textures/blocks/stone.png", texture}});
        try {
            auto activity = StartLoggingClasses();
            platform::java::CallStaticVoid(kPlugin, "Init", {&activity});
            for (int round = 0; round < 2; ++round) {
                platform::java::CallStaticVoid(kPlugin, "ApplyMod",
                                               {pack.string(), "", std::string(kAppId) + ".provider"});
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::_Exit(2);
        }
        const fs::path unpacked = Work() / "game" / "resource_packs" / "staged";
        std::_Exit(Read(unpacked / "textures" / "blocks" / "stone.png") == texture &&
                           fs::is_directory(unpacked / "sounds")
                       ? 0
                       : 3);
    }

    // The classes the VM of the last start loaded from elsewhere than the archive, one line each.
    static std::string ClassesNotFromTheArchive() {
        std::istringstream log(Read(ClassLog()));
        std::string others;
        for (std::string line; std::getline(log, line);)
            if (line.find(" source: ") != std::string::npos &&
                line.find(" source: shared objects file") == std::string::npos)
                others += line + "\n";
        return others;
    }

    // Where the VM of the last start took the plugin's main class from.
    static std::string PluginClassSource() {
        const std::string log = Read(ClassLog());
        const auto at = log.find(std::string(kPlugin) + " source: ");
        if (at == std::string::npos) return "(not loaded)";
        const auto from = at + std::string(kPlugin).size() + 9;
        return log.substr(from, log.find('\n', from) - from);
    }

    static inline fs::path* root = nullptr;
    static inline std::string* goodArchive = nullptr;
    static inline fs::file_time_type jarTime;
};

TEST_F(ClassArchiveTest, TheArchiveBesideTheJarIsFoundAndUsed) {
    EXPECT_EQ(ClassArchiveFor(Jar().string()), Archive().string());
    EXPECT_EQ(ClassArchiveFor(Jar().string() + ":/some/other.jar"), Archive().string());

    EXPECT_EXIT(StartAndSave(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(PluginClassSource(), "shared objects file");
}

// The training run lists the classes; an install path that loads one it never made would parse
// that class from the jar or the JDK's modules at every start.
TEST_F(ClassArchiveTest, TheInstallsPluginCallsTakeEveryClassFromTheArchive) {
    EXPECT_EXIT(StartAndCheckForTheGame(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(PluginClassSource(), "shared objects file");
    EXPECT_EQ(ClassesNotFromTheArchive(), "") << "automatic install";

    EXPECT_EXIT(StartAndSave(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ClassesNotFromTheArchive(), "") << "manual save";

    EXPECT_EXIT(StartAndImportTwice(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ClassesNotFromTheArchive(), "") << "import, and an import over it";
}

// The VM reads nearly every page of the archive at its start, so what the training run loads costs
// every start its size. A lambda, a method reference, a regular expression or a stream on the host's
// paths links method handles, whose machinery (and the spun classes) would take a quarter of the
// archive; the recipe's class list, which the training run leaves, shows any.
TEST_F(ClassArchiveTest, TheHostsCallsLinkNoMethodHandles) {
    const std::string classList = Read(*root / "mcplugin.classlist");
    ASSERT_NE(classList.find("com/mcpe/mcplugin/PluginMinecraft"), std::string::npos);
    std::istringstream lines(classList);
    std::string linked;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("@lambda", 0) == 0 || line.rfind("java/lang/invoke/LambdaMetafactory", 0) == 0 ||
            line.rfind("java/util/regex/", 0) == 0 || line.rfind("java/util/stream/", 0) == 0)
            linked += line.substr(0, 120) + "\n";
    }
    EXPECT_EQ(linked, "");
}

TEST_F(ClassArchiveTest, WithoutAnArchiveTheVmStartsFromTheJar) {
    fs::remove(Archive());
    EXPECT_EQ(ClassArchiveFor(Jar().string()), "");

    EXPECT_EXIT(StartAndSave(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(PluginClassSource(), "file:" + Jar().string());
}

// A rebuilt jar is newer than its archive: the host does not pass the archive, and the VM keeps the
// JDK's own archive instead of dropping both.
TEST_F(ClassArchiveTest, AnArchiveOlderThanTheJarIsNotPassed) {
    fs::last_write_time(Archive(), jarTime - std::chrono::hours(1));
    EXPECT_EQ(ClassArchiveFor(Jar().string()), "");

    EXPECT_EXIT(StartAndSave(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(PluginClassSource(), "file:" + Jar().string());
}

// What the host cannot see from the outside, the VM checks, and it then starts without the archive.
TEST_F(ClassArchiveTest, AnArchiveThatDoesNotFitNeverStopsTheVm) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"made for another jar (same path, other time)",
         [] { fs::last_write_time(Jar(), jarTime - std::chrono::hours(2)); }},
        {"garbage", [] { Write(Archive(), std::string(64 * 1024, '\x5a')); }},
        {"cut short", [] { Write(Archive(), goodArchive->substr(0, 4096)); }},
        {"empty", [] { Write(Archive(), ""); }},
        {"body damaged",
         [] {
             std::string bytes = *goodArchive;
             for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 65536 && i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(~bytes[i]);
             Write(Archive(), bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.spoil();
        ASSERT_EQ(ClassArchiveFor(Jar().string()), Archive().string()) << "the host passes it on";

        EXPECT_EXIT(StartAndSave(), ::testing::ExitedWithCode(0), "");
        EXPECT_NE(PluginClassSource(), "(not loaded)");
    }
}

TEST(ClassArchiveFor, OnlyAJarHasAnArchiveBesideIt) {
    EXPECT_EQ(ClassArchiveFor(""), "");
    EXPECT_EQ(ClassArchiveFor("/no/such/folder/mcplugin.jar"), "");
    EXPECT_EQ(ClassArchiveFor("/usr/lib/jvm"), "");
    EXPECT_EQ(ClassArchiveFor(".jar"), "");
}

TEST(VmOptions, AGivenArchiveReplacesTheOneBesideTheJarAndExtraOptionsComeLast) {
    JvmOptions options;
    options.classPath = "/no/such/mcplugin.jar";
    options.extraOptions = {"-Xcheck:jni"};
    auto plain = platform::java::VmOptions(options);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front(), "-Djava.class.path=/no/such/mcplugin.jar");
    EXPECT_EQ(plain.back(), "-Xcheck:jni");
    for (const auto& option : plain) EXPECT_EQ(option.rfind("-XX:SharedArchiveFile=", 0), std::string::npos);

    options.classArchive = "/elsewhere/plugin.jsa";
    auto withArchive = platform::java::VmOptions(options);
    EXPECT_EQ(withArchive.size(), plain.size() + 1);
    EXPECT_EQ(withArchive[withArchive.size() - 2], "-XX:SharedArchiveFile=/elsewhere/plugin.jsa");
}

}  // namespace
