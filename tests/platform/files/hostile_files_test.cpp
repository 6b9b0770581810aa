// Every reader of a file the app did not write in this run, given what a person or another program may
// leave at its path: a named pipe, a link to an endless device, a file over its limit, a folder. Each
// must come back at once with one clear line (the preference store: the thing set aside, an empty
// store), never block in the open nor read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/headless/scenario_parser.h"
#include "platform/layout/component_registry.h"
#include "platform/layout/layout_loader.h"
#include "platform/localization/localization_error.h"
#include "platform/localization/string_table.h"
#include "platform/prefs/pref_store.h"
#include "support/temp_folder.h"

namespace {

using testsupport::TempFolder;

constexpr std::uint64_t kLimit = 1024;

struct Hostile {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string why;  // what the refusal says
};

std::vector<Hostile> HostileKinds() {
    return {
        {"named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "it is a named pipe, not a regular file"},
        {"link to /dev/zero",
         [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); },
         "it is a character device, not a regular file"},
        {"over the limit",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << std::string(kLimit + 1, '#');
         },
         "it is larger than 1 KiB, the limit for this file"},
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "it is a folder, not a regular file"},
    };
}

// The reader's one-line message, or "" when it did not refuse.
using Reader = std::function<std::string(const std::string& path)>;

template <typename Error>
std::string MessageOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const Error& error) {
        return error.what();
    }
    return "";
}

TEST(HostileFiles, EveryReaderRefusesThemInOneLine) {
    struct ReaderCase {
        const char* name;
        const char* fileName;
        Reader read;
    };
    const ReaderCase readers[] = {
        {"string table", "Translations.csv",
         [](const std::string& path) {
             return MessageOf<platform::localization::LocalizationError>(
                 [&] { platform::localization::StringTable::LoadCsv(path, "Translations", kLimit); });
         }},
        {"layout", "default.json",
         [](const std::string& path) {
             engine::VirtualClock clock;
             engine::Scene scene(clock);
             layout::ComponentRegistry registry;
             layout::RegisterEngineComponents(registry);
             layout::LoadOptions options;
             options.fileBytes = kLimit;
             return MessageOf<layout::LayoutError>(
                 [&] { layout::LoadLayout(path, scene, registry, options); });
         }},
        {"scenario", "walk.scenario",
         [](const std::string& path) {
             return MessageOf<headless::ScenarioError>(
                 [&] { headless::ScenarioParser::ParseFile(path, kLimit); });
         }},
    };
    for (const auto& reader : readers) {
        for (const auto& kind : HostileKinds()) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            TempFolder folder;
            const std::string path = folder.Join(reader.fileName);
            kind.make(path);
            const std::string message = reader.read(path);
            EXPECT_TRUE(message.starts_with(path + ": ")) << message;
            EXPECT_NE(message.find(kind.why), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(HostileFiles, APreferenceFileThatIsNoneIsSetAsideAndTheStoreStartsEmpty) {
    // The app writes this file by a rename and never links it: a link is refused before it is followed.
    const std::string notFollowed = "it is a symbolic link, which is not followed here";
    auto kinds = HostileKinds();
    for (auto& kind : kinds)
        if (std::string(kind.name).starts_with("link")) kind.why = notFollowed;
    kinds.push_back({"link to a valid store",
                     [](const std::string& path) {
                         const std::string target = path + ".elsewhere";
                         std::ofstream(target) << R"({"sound": 1})";
                         ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
                     },
                     notFollowed});
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TempFolder folder;
        const std::string path = folder.Join("prefs.json");
        kind.make(path);
        engine::Log::Clear();
        EXPECT_FALSE(platform::PrefStore::IsReadable(path, kLimit));

        platform::PrefStore store(path, kLimit);
        EXPECT_FALSE(store.HasKey("sound"));
        std::vector<std::string> warnings;
        for (const auto& line : engine::Log::Lines())
            if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(kind.why), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("moved it to"), std::string::npos) << warnings[0];

        // Whatever was there is kept aside, and the store now writes a file of its own.
        store.SetInt("sound", 0);
        struct stat info {};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(platform::PrefStore(path, kLimit).GetInt("sound", 9), 0);
    }
}

}  // namespace
