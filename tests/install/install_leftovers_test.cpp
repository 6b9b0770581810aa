// What a killed install leaves behind, and what the clean-up at start takes: only its own patterns,
// only in the folders it writes, only entries changed before the process started.
#include "install/install_leftovers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kUuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A pid that no process has: far above any pid_max.
const std::string kDeadPid = "2147483000";

struct Entry {
    const char* name;
    std::string path;  // below the test folder
    bool folder;
    bool removed;
};

TEST(InstallLeftovers, OnlyStaleEntriesOfTheInstallsOwnPatternsInItsFoldersGo) {
    testsupport::TempFolder root;
    const fs::path base = root.Path();
    const std::string live = std::to_string(::getpid());
    const std::string part = std::string(".mcplugin-") + kUuid + ".part";
    const Entry entries[] = {
        {"staging temporary of a dead writer", "data/addons/pack.mcpack.tmp-" + kDeadPid + "-3", false, true},
        {"staging temporary of a live writer", "data/addons/pack.mcpack.tmp-" + live + "-3", false, false},
        {"staged pack", "data/addons/pack.mcpack", false, false},
        {"temporary-looking name of another kind", "data/addons/pack.mcpack.tmp-x-3", false, false},
        {"staging temporary outside the addons folder", "data/pack.mcpack.tmp-" + kDeadPid + "-3", false,
         false},
        {"half-saved pack", "downloads/" + part, false, true},
        {"a folder of that name in the download folder", "downloads/.mcplugin-" + std::string(kUuid) + ".old",
         true, false},
        {"the user's own file", "downloads/notes.part", false, false},
        {"not a uuid", "downloads/.mcplugin-1234.part", false, false},
        {"half-unpacked resource pack", "game/resource_packs/" + part, true, true},
        {"half-unpacked behavior pack", "game/behavior_packs/" + part, true, true},
        {"half-unpacked pack beside the pack folders", "game/" + part, true, true},
        {"a pack moved aside for a moment", "game/resource_packs/.mcplugin-" + std::string(kUuid) + ".old",
         true, false},
        {"a pack kept aside for a moment", "game/behavior_packs/.mcplugin-" + std::string(kUuid) + ".aside",
         true, false},
        {"a file of the folder pattern", "game/resource_packs/x" + part, false, false},
        {"an installed pack", "game/resource_packs/glow_ore_highlights", true, false},
        {"deeper in the game", "game/minecraftWorlds/" + part, true, false},
    };
    const auto old = fs::file_time_type::clock::now() - 1h;
    for (const auto& e : entries) {
        const fs::path path = base / e.path;
        fs::create_directories(path.parent_path());
        if (e.folder) {
            fs::create_directories(path / "textures");
            std::ofstream(path / "textures" / "a.png") << "png";
        } else {
            std::ofstream(path) << "partial";
        }
        fs::last_write_time(path, old);
    }
    // A leftover of the pattern changed after the start belongs to a run under way: it stays.
    const fs::path fresh =
        base / "downloads" / (std::string(".mcplugin-") + "1f8fad5b-d9cb-469f-a165-70867728950e.part");
    std::ofstream(fresh) << "being written";

    const auto done = install::RemoveInstallLeftovers(
        {(base / "data/addons").string(), (base / "downloads").string(), (base / "game").string()},
        fs::file_time_type::clock::now() - 1min);

    std::size_t expected = 0;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.name);
        expected += e.removed ? 1 : 0;
        EXPECT_EQ(fs::exists(base / e.path), !e.removed);
    }
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(done.removed, expected);
    EXPECT_TRUE(done.restored.empty());
}

// The importer keeps an earlier copy in ".mcplugin-<uuid>.aside/<its folder name>"; earlier versions
// made the copy itself ".mcplugin-<uuid>.old". A kill between the importer's two renames leaves the
// copy aside and its folder free.
TEST(InstallLeftovers, AMovedAsideCopyGoesOnceItsPackIsInTheGameAgainAndOtherwiseGoesBackToItsFolder) {
    testsupport::TempFolder root;
    const fs::path game = fs::path(root.Path()) / "game";
    const auto pack = [](const fs::path& folder, const std::string& manifest) {
        fs::create_directories(folder / "textures");
        std::ofstream(folder / "textures" / "a.png") << "png";
        if (!manifest.empty()) std::ofstream(folder / "manifest.json") << manifest;
    };
    const auto manifestOf = [](const std::string& uuid, int major) {
        return R"({"format_version": 2, "header": {"uuid": ")" + uuid + R"(", "version": [)" +
               std::to_string(major) + ", 0, 0]}}";
    };
    const std::string replaced = "5d2c8f1a-3b4e-4c6d-9e7f-8a9b0c1d2e3f";
    const std::string only = "6e3d9f2b-4c5f-4d7e-8f9a-9b0c1d2e3f40";
    const std::string alsoOnly = "7f4e0a3c-5d6a-4e8f-9a0b-0c1d2e3f4051";
    const auto name = [](int n, const char* suffix) {
        return ".mcplugin-0f8fad5b-d9cb-469f-a165-7086772895" + std::to_string(10 + n) + suffix;
    };
    // The replacement holds, in upper case as some packs write it; the copy before it was left.
    pack(game / "resource_packs" / "tools", manifestOf("5D2C8F1A-3B4E-4C6D-9E7F-8A9B0C1D2E3F", 2));
    // The user's own folder, empty, under the name a copy was moved aside from.
    fs::create_directories(game / "resource_packs" / "my_pack");
    struct Case {
        const char* name;
        std::string aside;     // below the game folder
        std::string copy;      // the copy's folder in it; empty: the aside folder is the copy (".old")
        std::string manifest;  // the copy's manifest.json; none when empty
        std::string after;     // where the copy is afterwards, below the game folder; empty: gone
    } cases[] = {
        {"earlier layout: a copy of a pack the game holds again", "resource_packs/" + name(1, ".old"), "",
         manifestOf(replaced, 1), ""},
        {"earlier layout: the only copy of its pack", "behavior_packs/" + name(2, ".old"), "",
         manifestOf(only, 1), "behavior_packs/" + name(2, ".old")},
        {"earlier layout: a copy whose removal had begun", "resource_packs/" + name(3, ".old"), "", "", ""},
        {"earlier layout: a copy whose manifest cannot be read", "resource_packs/" + name(4, ".old"), "",
         "{ not json", "resource_packs/" + name(4, ".old")},
        {"a copy of a pack the game holds again", "resource_packs/" + name(5, ".aside"), "tools",
         manifestOf(replaced, 1), ""},
        {"the only copy of its pack, its folder free", "behavior_packs/" + name(6, ".aside"), "castle",
         manifestOf(alsoOnly, 1), "behavior_packs/castle"},
        {"the only copy of its pack, its folder taken", "resource_packs/" + name(7, ".aside"), "my_pack",
         manifestOf(only, 3), "resource_packs/" + name(7, ".aside") + "/my_pack"},
        {"a copy whose removal had begun", "resource_packs/" + name(8, ".aside"), "tools", "", ""},
        {"a copy whose manifest cannot be read", "behavior_packs/" + name(9, ".aside"), "castle_2",
         "{ not json", "behavior_packs/" + name(9, ".aside") + "/castle_2"},
    };
    for (const auto& c : cases) pack(game / c.aside / c.copy, c.manifest);
    // Killed before the copy was moved in: an empty aside folder. One that holds more than a copy is
    // not the importer's.
    const fs::path empty = game / "behavior_packs" / name(20, ".aside");
    const fs::path crowded = game / "behavior_packs" / name(21, ".aside");
    fs::create_directories(empty);
    pack(crowded / "castle_3", manifestOf(only, 1));
    std::ofstream(crowded / "notes.txt") << "the user's";
    const install::LeftoverFolders folders{"", "", game.string()};

    // Moved aside just now: an import under way in another process may still put it in place or back.
    const auto fresh = install::RemoveInstallLeftovers(folders, fs::file_time_type::clock::now());
    EXPECT_EQ(fresh.removed, 0u);
    EXPECT_TRUE(fresh.restored.empty());
    for (const auto& c : cases) EXPECT_TRUE(fs::exists(game / c.aside / c.copy / "textures")) << c.name;
    EXPECT_TRUE(fs::exists(empty));

    const auto done = install::RemoveInstallLeftovers(folders, fs::file_time_type::clock::now() + 1h);
    std::size_t removed = 0;
    std::vector<std::string> restored;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removed += c.after.empty() ? 1 : 0;
        const bool back = !c.after.empty() && !c.after.starts_with(c.aside);
        if (back) restored.push_back((game / c.after).string());
        // Gone, kept where it was, or back in its folder with all it held; the aside folder with it.
        EXPECT_EQ(fs::exists(game / c.aside), !c.after.empty() && !back);
        if (c.after.empty()) continue;
        EXPECT_TRUE(fs::exists(game / c.after / "textures" / "a.png"));
        std::ifstream manifest(game / c.after / "manifest.json");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(manifest), {}), c.manifest);
    }
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_TRUE(fs::exists(crowded / "castle_3" / "manifest.json"));
    EXPECT_TRUE(fs::exists(crowded / "notes.txt"));
    // What was in the game's folders before is as it was.
    EXPECT_TRUE(fs::exists(game / "resource_packs" / "tools" / "manifest.json"));
    EXPECT_TRUE(fs::is_empty(game / "resource_packs" / "my_pack"));
    EXPECT_EQ(done.removed, removed + 1);
    EXPECT_EQ(done.restored, restored);
}

// A pack folder with a texture and, unless `manifest` is empty, that manifest.
void MakePack(const fs::path& folder, const std::string& manifest) {
    fs::create_directories(folder / "textures");
    std::ofstream(folder / "textures" / "a.png") << "png";
    if (!manifest.empty()) std::ofstream(folder / "manifest.json") << manifest;
}

std::string ManifestOf(const std::string& uuid, int major) {
    return R"({"format_version": 2, "header": {"uuid": ")" + uuid + R"(", "version": [)" +
           std::to_string(major) + ", 0, 0]}}";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every entry under `root` by relative path: a file's bytes, or "<dir>".
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[fs::relative(entry.path(), root).string()] = entry.is_directory() ? "<dir>" : Read(entry.path());
    return tree;
}

// Waits until a file made now is later than `file`'s last change (the file system's clock moves on in
// ticks), so that what is made from here on is told apart from it by time.
void WaitForTheClockToPass(const fs::path& file) {
    const fs::path probe = file.parent_path() / "clock-probe";
    for (;;) {
        std::ofstream(probe) << "t";
        const bool passed = fs::last_write_time(probe) > fs::last_write_time(file);
        fs::remove(probe);
        if (passed) return;
        std::this_thread::sleep_for(1ms);
    }
}

std::string PluginName(int n, const char* suffix) {
    return ".mcplugin-0f8fad5b-d9cb-469f-a165-7086772895" + std::to_string(10 + n) + suffix;
}

// The two packs of the add-on that the recorded-import tests install: castle_RP and castle_BP.
constexpr const char* kRp = "5d2c8f1a-3b4e-4c6d-9e7f-8a9b0c1d2e3f";
constexpr const char* kBp = "7f4e0a3c-5d6a-4e8f-9a0b-0c1d2e3f4051";

// What an import of both packs leaves in `game` before its first rename, as the importer writes it:
// both unpacked at `version` (staging folders PluginName(base + 1) and (base + 2)), both aside folders
// made (base + 3, base + 4) and the record written (PluginName(recordName, ".import")), its last
// change passed by the file system's clock.
struct RecordedImport {
    fs::path rpStaging, bpStaging, rpAside, bpAside, record;
};

RecordedImport BeginRecordedImport(const fs::path& game, int base, int recordName, int version) {
    const fs::path resources = game / "resource_packs", behaviour = game / "behavior_packs";
    RecordedImport i{resources / PluginName(base + 1, ".part"), behaviour / PluginName(base + 2, ".part"),
                     resources / PluginName(base + 3, ".aside"), behaviour / PluginName(base + 4, ".aside"),
                     game / PluginName(recordName, ".import")};
    MakePack(i.rpStaging, ManifestOf(kRp, version));
    MakePack(i.bpStaging, ManifestOf(kBp, version));
    fs::create_directories(i.rpAside);
    fs::create_directories(i.bpAside);
    std::ofstream record(i.record);
    record << "mcplugin import 1\n";
    for (const auto& [kind, folder, staging, aside] :
         {std::tuple{"resource_packs", "castle_RP", i.rpStaging, i.rpAside},
          std::tuple{"behavior_packs", "castle_BP", i.bpStaging, i.bpAside}}) {
        struct stat info {};
        EXPECT_EQ(::lstat(staging.c_str(), &info), 0);
        record << "pack\t" << kind << "\t" << folder << "\t" << staging.filename().string() << "\t"
               << info.st_dev << "\t" << info.st_ino << "\t" << aside.filename().string() << "\n";
    }
    record << "end\n";
    record.close();
    WaitForTheClockToPass(i.record);
    return i;
}

// An import killed, the app started again within the minute (too soon for the clean-up to judge what
// it left) and the same pack installed again and killed as well: two aside folders hold copies of one
// pack whose folder is free. The copy moved aside last is what the game held last, whichever name its
// folder has and in whichever order the folder lists them.
TEST(InstallLeftovers, OfTwoCopiesOfOnePackMovedAsideTheNewerGoesBackAndTheOlderGoes) {
    const std::string uuid = "6e3d9f2b-4c5f-4d7e-8f9a-9b0c1d2e3f40";
    for (const bool newerFirstByName : {true, false}) {
        SCOPED_TRACE(newerFirstByName ? "the newer copy's folder sorts first" : "the older copy's does");
        testsupport::TempFolder root;
        const fs::path kind = fs::path(root.Path()) / "game" / "resource_packs";
        const fs::path newer = kind / PluginName(newerFirstByName ? 1 : 2, ".aside");
        const fs::path older = kind / PluginName(newerFirstByName ? 2 : 1, ".aside");
        MakePack(older / "tools", ManifestOf(uuid, 1));
        MakePack(newer / "tools", ManifestOf(uuid, 2));
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(older, now - 2h);
        fs::last_write_time(newer, now - 1h);

        const auto done = install::RemoveInstallLeftovers({"", "", (root.Path() + "/game")}, now + 1h);

        EXPECT_EQ(Read(kind / "tools" / "manifest.json"), ManifestOf(uuid, 2));
        EXPECT_EQ(done.restored, std::vector<std::string>{(kind / "tools").string()});
        EXPECT_FALSE(fs::exists(newer));
        EXPECT_FALSE(fs::exists(older));
        EXPECT_EQ(done.removed, 1u);
    }
}

// What an import of two packs killed between its renames leaves: the resource pack's new copy in
// place (its earlier one aside), the behaviour pack's earlier copy aside and its new copy unpacked
// beside it, and the record naming both, written before the first rename.
TEST(InstallLeftovers, ARecordedImportIsRolledBackWholeOnceSettledAndNeverWhileUnderWay) {
    struct Case {
        const char* name;
        bool settled;     // the record was written over a minute before the start
        bool superseded;  // a later import of both packs held after the kill
    } cases[] = {
        {"settled", true, false},
        {"under way in another process", false, false},
        {"settled, and since installed again", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder root;
        const fs::path game = fs::path(root.Path()) / "game";
        const fs::path resources = game / "resource_packs", behaviour = game / "behavior_packs";
        MakePack(resources / "castle_RP", ManifestOf(kRp, 1));
        MakePack(behaviour / "castle_BP", ManifestOf(kBp, 1));
        const auto before = Tree(game);

        // The import: both unpacked, the record written, then the renames up to the kill.
        const RecordedImport import = BeginRecordedImport(game, 0, 5, 2);
        fs::rename(resources / "castle_RP", import.rpAside / "castle_RP");
        fs::rename(import.rpStaging, resources / "castle_RP");
        fs::rename(behaviour / "castle_BP", import.bpAside / "castle_BP");
        if (c.superseded) {
            // Its own folders, not the killed import's: the later import replaced the new copy.
            fs::remove_all(resources / "castle_RP");
            MakePack(resources / "castle_RP", ManifestOf(kRp, 3));
            MakePack(behaviour / "castle_BP", ManifestOf(kBp, 3));
        }
        const auto now = fs::file_time_type::clock::now();
        // Unpacked long before this start: only the record can tell that its import is under way.
        fs::last_write_time(import.bpStaging, now - 1h);
        const auto killed = Tree(game);

        const auto done =
            install::RemoveInstallLeftovers({"", "", game.string()}, c.settled ? now + 1h : now);

        if (!c.settled) {
            EXPECT_EQ(Tree(game), killed);
            EXPECT_EQ(done.removed, 0u);
            continue;
        }
        if (c.superseded) {
            // The later import is kept whole; what the killed one left goes.
            EXPECT_EQ(Read(resources / "castle_RP" / "manifest.json"), ManifestOf(kRp, 3));
            EXPECT_EQ(Read(behaviour / "castle_BP" / "manifest.json"), ManifestOf(kBp, 3));
            EXPECT_EQ(Listing(resources), std::vector<std::string>{"castle_RP"});
            EXPECT_EQ(Listing(behaviour), std::vector<std::string>{"castle_BP"});
            EXPECT_EQ(Listing(game), (std::vector<std::string>{"behavior_packs", "resource_packs"}));
            EXPECT_TRUE(done.restored.empty());
            continue;
        }
        EXPECT_EQ(Tree(game), before);
        EXPECT_EQ(done.restored, (std::vector<std::string>{(behaviour / "castle_BP").string(),
                                                           (resources / "castle_RP").string()}));
    }
}

// Two imports of one add-on, each killed: the first after it put its resource pack in place, the app
// started again within the minute, the second after it had moved that new copy aside, put its own in
// place and moved the behaviour pack's earlier copy aside. Undone newest first, whichever record the
// folder lists first, the game's folders are as they were before the first. While the second is under
// a minute old the first waits too, as the second may still be running in another process.
TEST(InstallLeftovers, TwoRecordedImportsOfOnePackAreRolledBackNewestFirst) {
    struct Case {
        const char* name;
        bool newerFirstByName;
        bool secondUnderWay;
    } cases[] = {{"the newer record's name sorts first", true, false},
                 {"the older record's does", false, false},
                 {"the newer one under way", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool newerFirstByName = c.newerFirstByName;
        testsupport::TempFolder root;
        const fs::path game = fs::path(root.Path()) / "game";
        const fs::path resources = game / "resource_packs", behaviour = game / "behavior_packs";
        MakePack(resources / "castle_RP", ManifestOf(kRp, 1));
        MakePack(behaviour / "castle_BP", ManifestOf(kBp, 1));
        const auto before = Tree(game);
        // Import `n` (1 or 2): both packs unpacked at version n + 1, asides made, the record written.
        const auto begin = [&](int n, int recordName) {
            return BeginRecordedImport(game, 10 * n, recordName, n + 1);
        };
        const RecordedImport first = begin(1, newerFirstByName ? 2 : 1);
        fs::rename(resources / "castle_RP", first.rpAside / "castle_RP");
        fs::rename(first.rpStaging, resources / "castle_RP");
        const RecordedImport second = begin(2, newerFirstByName ? 1 : 2);
        fs::rename(resources / "castle_RP", second.rpAside / "castle_RP");
        fs::rename(second.rpStaging, resources / "castle_RP");
        fs::rename(behaviour / "castle_BP", second.bpAside / "castle_BP");
        const auto killed = Tree(game);
        // A start that judges what changed a minute before it: the second record's last change is on the
        // edge, the first's before it.
        struct stat info {};
        ASSERT_EQ(::lstat(second.record.c_str(), &info), 0);
        const auto secondWritten = fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(info.st_ctim.tv_sec) + std::chrono::nanoseconds(info.st_ctim.tv_nsec))));

        install::RemoveInstallLeftovers({"", "", game.string()}, c.secondUnderWay
                                                                     ? secondWritten + 1min
                                                                     : fs::file_time_type::clock::now() + 1h);

        EXPECT_EQ(Tree(game), c.secondUnderWay ? killed : before);
    }
}

// A record that does not end with its last line was cut while it was written, before any rename: it
// goes, and it rolls nothing back. Nor does one that is not the importer's.
TEST(InstallLeftovers, ARecordCutShortOrOfAnotherFormIsRemovedAndActedOnByNoOne) {
    testsupport::TempFolder root;
    const fs::path game = fs::path(root.Path()) / "game";
    const fs::path kind = game / "resource_packs";
    MakePack(kind / "castle", ManifestOf("5d2c8f1a-3b4e-4c6d-9e7f-8a9b0c1d2e3f", 1));
    const std::string pack = "pack\tresource_packs\tcastle\t" + PluginName(1, ".part") + "\t1\t2\t-\n";
    std::ofstream(game / PluginName(2, ".import")) << "mcplugin import 1\n" << pack;
    std::ofstream(game / PluginName(3, ".import")) << "mcplugin import 1\n" << pack << "end";
    std::ofstream(game / PluginName(4, ".import")) << "mcplugin import 1\npack\tresource_packs\t../castle\t"
                                                   << PluginName(1, ".part") << "\t1\t2\t-\nend\n";
    const auto before = Tree(kind);

    const auto done =
        install::RemoveInstallLeftovers({"", "", game.string()}, fs::file_time_type::clock::now() + 1h);

    EXPECT_EQ(Listing(game), std::vector<std::string>{"resource_packs"});
    EXPECT_EQ(done.removed, 3u);
    EXPECT_EQ(Tree(kind), before);
}

TEST(InstallLeftovers, MissingFoldersAndLinksAreLeftAlone) {
    testsupport::TempFolder root;
    const fs::path base = root.Path();
    fs::create_directories(base / "downloads");
    fs::create_directories(base / "elsewhere");
    std::ofstream(base / "elsewhere" / "keep") << "keep";
    // A link named like the importer's folder leads out of the game's folders: never followed.
    fs::create_directories(base / "game/resource_packs");
    const fs::path link = base / "game/resource_packs" / (std::string(".mcplugin-") + kUuid + ".part");
    fs::create_directory_symlink(base / "elsewhere", link);
    // Nor is one that an aside folder holds where the earlier copy of a pack would be.
    const fs::path aside = base / "game/resource_packs" / (std::string(".mcplugin-") + kUuid + ".aside");
    fs::create_directories(aside);
    fs::create_directory_symlink(base / "elsewhere", aside / "castle");
    EXPECT_EQ(install::RemoveInstallLeftovers({(base / "none").string(), "", (base / "game").string()},
                                              fs::file_time_type::clock::now() + 1h)
                  .removed,
              0u);
    EXPECT_TRUE(fs::exists(base / "elsewhere" / "keep"));
    EXPECT_TRUE(fs::is_symlink(aside / "castle"));
    EXPECT_FALSE(fs::exists(base / "game/resource_packs/castle"));
}

TEST(InstallLeftovers, TheProcessStartedBeforeNowAndNotLongBeforeItsFirstLine) {
    const auto start = install::ProcessStartTime();
    EXPECT_LE(start, fs::file_time_type::clock::now());
    // The test program has not run for a day; a wrong tick rate or boot time would show here.
    EXPECT_GT(start, fs::file_time_type::clock::now() - 24h);
}

}  // namespace
