/*
 * Builds small game data folders on disk, scans them, and checks both the scan's own tallies and
 * the status it gives to packs of a catalogue. The fixture gives every test a temporary folder of
 * its own, which AddPack and PackDir fill with pack folders. A scan reads what is on disk when it
 * is called, so the packs must be in place first. Its result then goes to StatusIn with a uuid and
 * a version. That answer depends on how far the scan got: a pack that was not found counts as
 * absent only if the scan was readable and complete.
 */
#include "install/game_pack_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using install::PackIdentity;
using install::PackStatus;

const std::string kUuid = "0d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6";

// `version` is pasted in as raw JSON, so callers pass an array such as "[1, 2, 3]", brackets
// included. The module's uuid and version are the same in every manifest, so packs differ only by
// their header, and a reader that took the module's uuid would find none of the uuids asked for
// here.
std::string Manifest(const std::string& uuid, const std::string& version) {
    return R"({"format_version": 2, "header": {"name": "P", "uuid": ")" + uuid + R"(", "version": )" +
           version +
           R"(, "min_engine_version": [1, 20, 0]}, "modules": [{"type": "resources", "uuid": "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", "version": [1, 0, 0]}]})";
}

// A game data folder with packs put in it as the game lays them out.
class GameFolder : public ::testing::Test {
protected:
    // Creates the folder and any missing parents, so the first pack of a kind also creates that
    // kind's folder. Tests call it directly when a pack needs no manifest or an unusual one.
    std::string PackDir(const std::string& kind, const std::string& name) {
        const std::string dir = folder.Join(kind + "/" + name);
        fs::create_directories(dir);
        return dir;
    }
    // The stream is a temporary that closes at the end of the statement, so the manifest is fully
    // on disk before a scan can follow.
    void AddPack(const std::string& kind, const std::string& name, const std::string& manifest) {
        std::ofstream(PackDir(kind, name) + "/manifest.json", std::ios::binary) << manifest;
    }
    install::GameScan Scan(const install::GameScanLimits& limits = {}) {
        return install::ScanGamePacks(folder.Path(), limits);
    }

    testsupport::TempFolder folder;
};

TEST_F(GameFolder, StatusComparesTheHeaderVersionOfTheSameUuid) {
    AddPack("resource_packs", "p", Manifest(kUuid, "[1, 2, 3]"));
    const auto scan = Scan();
    ASSERT_TRUE(scan.readable);
    struct Case {
        std::string uuid;
        std::array<int, 3> catalogue;
        PackStatus expected;
    };
    // All are compared with the single copy at 1.2.3. As text, "1.10.0" would sort before "1.2.3"
    // and wrongly count as installed; as numbers, 10 > 2 makes it an update. The last row gives
    // Unknown although the scan was readable, because an empty uuid identifies no pack to look
    // for.
    const Case cases[] = {
        {kUuid, {1, 2, 3}, PackStatus::Installed},
        {kUuid, {1, 2, 2}, PackStatus::Installed},         // the game has a newer one
        {kUuid, {1, 2, 4}, PackStatus::UpdateAvailable},   // patch
        {kUuid, {1, 10, 0}, PackStatus::UpdateAvailable},  // compared as numbers, not text
        {kUuid, {2, 0, 0}, PackStatus::UpdateAvailable},
        {"0D1E2F3A-4B5C-4D6E-8F70-8192A3B4C5D6", {1, 2, 3}, PackStatus::Installed},  // case of hex digits
        {"ffffffff-4b5c-4d6e-8f70-8192a3b4c5d6", {1, 2, 3}, PackStatus::NotInGame},
        {"", {1, 2, 3}, PackStatus::Unknown},  // a catalogue pack that could not be read
    };
    for (const auto& c : cases)
        EXPECT_EQ(install::StatusIn(scan, PackIdentity{c.uuid, c.catalogue}), c.expected)
            << c.uuid << " " << c.catalogue[0] << "." << c.catalogue[1] << "." << c.catalogue[2];
}

TEST_F(GameFolder, EveryPackFolderCountsAndTheNewestCopyWins) {
    // The same uuid sits in two folders at 0.9.0 and 1.1.0, and across two kinds. If the older
    // copy won, asking for 1.1.0 below would give UpdateAvailable.
    AddPack("development_resource_packs", "old", Manifest(kUuid, "[0, 9, 0]"));
    AddPack("behavior_packs", "new", Manifest(kUuid, "[1, 1, 0]"));
    AddPack("development_behavior_packs", "other",
            Manifest("11111111-2222-4333-8444-555555555555", "[3, 0, 0]"));
    AddPack(
        "resource_packs", "format1",
        R"({"format_version": 1, "header": {"uuid": "22222222-2222-4333-8444-555555555555", "version": [1, 0, 0]}})");
    AddPack("skin_packs", "ignored", Manifest("33333333-2222-4333-8444-555555555555", "[1, 0, 0]"));
    const auto scan = Scan();
    // old, new, other and format1; the pack under skin_packs is not counted, and its uuid is
    // reported as not in the game.
    EXPECT_EQ(scan.packsRead, 4u);
    EXPECT_EQ(install::StatusIn(scan, {kUuid, {1, 1, 0}}), PackStatus::Installed);
    EXPECT_EQ(install::StatusIn(scan, {"11111111-2222-4333-8444-555555555555", {3, 0, 0}}),
              PackStatus::Installed);
    EXPECT_EQ(install::StatusIn(scan, {"22222222-2222-4333-8444-555555555555", {1, 0, 0}}),
              PackStatus::Installed)
        << "an older manifest format still names its pack";
    EXPECT_EQ(install::StatusIn(scan, {"33333333-2222-4333-8444-555555555555", {1, 0, 0}}),
              PackStatus::NotInGame);
}

TEST_F(GameFolder, HiddenFoldersAreNotPacksOfTheGame) {
    // What an import killed half-way leaves: a pack being unpacked, an earlier copy moved aside.
    AddPack("resource_packs", ".mcplugin-5a0c3f7e-1b2d-4e3f-8a4b-5c6d7e8f9a0b.part",
            Manifest(kUuid, "[1, 0, 0]"));
    AddPack("behavior_packs", ".mcplugin-6b1d4a8f-2c3e-4f5a-9b6c-7d8e9fa0b1c2.old",
            Manifest("11111111-2222-4333-8444-555555555555", "[1, 0, 0]"));
    // Matches no pattern of the importer, so it shows that the leading dot alone hides a folder.
    AddPack("resource_packs", ".hidden", Manifest("22222222-2222-4333-8444-555555555555", "[1, 0, 0]"));
    AddPack("resource_packs", "shown", Manifest("33333333-2222-4333-8444-555555555555", "[1, 0, 0]"));
    const auto scan = Scan();
    ASSERT_TRUE(scan.readable);
    EXPECT_EQ(scan.packsRead, 1u);
    // Hidden folders are left out of both tallies: they are skipped, not read and rejected.
    EXPECT_EQ(scan.packsUnreadable, 0u);
    for (const char* uuid :
         {kUuid.c_str(), "11111111-2222-4333-8444-555555555555", "22222222-2222-4333-8444-555555555555"})
        EXPECT_EQ(install::StatusIn(scan, {uuid, {1, 0, 0}}), PackStatus::NotInGame) << uuid;
    EXPECT_EQ(install::StatusIn(scan, {"33333333-2222-4333-8444-555555555555", {1, 0, 0}}),
              PackStatus::Installed);
}

TEST_F(GameFolder, AFolderThatIsNotThereOrCannotBeReadKnowsNothing) {
    EXPECT_FALSE(install::ScanGamePacks("").readable);
    EXPECT_FALSE(install::ScanGamePacks(folder.Join("missing")).readable);
    std::ofstream(folder.Join("file")) << "x";
    EXPECT_FALSE(install::ScanGamePacks(folder.Join("file")).readable);
    // Unknown rather than NotInGame: a scan that read nothing cannot say that a pack is absent.
    EXPECT_EQ(install::StatusIn(install::ScanGamePacks(""), {kUuid, {1, 0, 0}}), PackStatus::Unknown);

    EXPECT_TRUE(Scan().readable) << "a game folder without pack folders yet holds no packs";
    // The skip leaves the test at once, so the checks that hold for root as well come before it.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads folders whatever their mode";
    const std::string locked = folder.Join("locked");
    fs::create_directory(locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    EXPECT_FALSE(install::ScanGamePacks(locked).readable);
    ::chmod(locked.c_str(), 0700);
}

TEST_F(GameFolder, HostilePacksAreSkippedWithoutHangingAndTheOthersStillCount) {
    AddPack("resource_packs", "good", Manifest(kUuid, "[1, 0, 0]"));
    // Leading spaces are valid JSON and the manifest after them is well formed, so its size is the
    // reason to refuse it.
    AddPack("resource_packs", "huge",
            std::string(300 * 1024, ' ') + Manifest("44444444-2222-4333-8444-555555555555", "[1, 0, 0]"));
    // Nesting that deep would overflow the stack of a reader (or a message) that recurses.
    AddPack("resource_packs", "nested",
            R"({"header": {"uuid": ")" + kUuid + R"(", "version": )" + std::string(200000, '[') +
                std::string(200000, ']') + "}}");
    AddPack("resource_packs", "notjson", "{\"header\": ");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here; a scan
    // that simply opened it would hang.
    ASSERT_EQ(::mkfifo((PackDir("resource_packs", "fifo") + "/manifest.json").c_str(), 0600), 0);
    // The link leads to a device that never reaches its end, so reading until end of file would
    // not finish.
    fs::create_symlink("/dev/zero", PackDir("behavior_packs", "zero") + "/manifest.json");
    PackDir("behavior_packs", "empty");
    std::ofstream(folder.Join("resource_packs/loose.txt")) << "not a pack";

    const auto scan = Scan();
    ASSERT_TRUE(scan.readable);
    EXPECT_EQ(scan.packsRead, 1u);
    // huge, nested, notjson, fifo, zero and the folder without a manifest. The loose file is not a
    // folder and adds to neither tally.
    EXPECT_EQ(scan.packsUnreadable, 6u);
    // The tally counts all six, while the kept messages stop at the cap. This equality needs a
    // default cap no higher than the number of problems these packs cause.
    EXPECT_EQ(scan.problems.size(), install::GameScanLimits{}.maxProblemsKept);
    EXPECT_EQ(install::StatusIn(scan, {kUuid, {1, 0, 0}}), PackStatus::Installed);
    EXPECT_EQ(install::StatusIn(scan, {"44444444-2222-4333-8444-555555555555", {1, 0, 0}}),
              PackStatus::NotInGame);
}

// Anyone may name a folder in the game's anything; a problem that names it stays one printable line of
// UTF-8 in the log (before, a line break in a name started a log line of the name's own choosing).
// A cancelled scan ends at the next entry it looks at, hidden or not, and knows it is not complete
// (before, a folder of hidden entries was listed to its end, keeping an app that ends waiting).
TEST_F(GameFolder, ACancelledScanStopsEvenAmongHiddenEntries) {
    for (int i = 0; i < 100; ++i) PackDir("resource_packs", ".hidden" + std::to_string(i));
    // Set before the scan starts, so the outcome does not depend on timing. With only hidden
    // entries in the folder, the flag has to be checked before an entry is skipped.
    const std::atomic<bool> cancelled{true};
    const auto scan = install::ScanGamePacks(folder.Path(), {}, &cancelled);
    // Cancelling does not make the folder unreadable; only `complete` tells that entries were left
    // out.
    EXPECT_TRUE(scan.readable);
    EXPECT_FALSE(scan.complete);
    EXPECT_TRUE(Scan().complete);
}

TEST_F(GameFolder, AProblemShowsAnOddFolderNameEscapedOnOneLine) {
    // `shown` is the text expected in the problem, so "\\n" there is a backslash and an n. A
    // backslash in a name is doubled, which keeps a folder literally named e\x41 distinct from one
    // holding an escaped byte.
    struct Case {
        const char* name;
        std::string folderName;
        std::string shown;
    } cases[] = {
        {"a line break that forges a log line", "a\n[error] forged", "a\\n[error] forged"},
        {"a tab, a carriage return, an escape", "b\t\r\x1b", "b\\t\\r\\x1b"},
        {"bytes that are not UTF-8", "c\xff\xfe\xc3", "c\\xff\\xfe\\xc3"},
        {"an overlong slash", "d\xc0\xaf", "d\\xc0\\xaf"},
        {"a backslash", "e\\x41", "e\\\\x41"},
        {"UTF-8 is kept", "f\xd0\x9f\xd0\xb0\xd0\xba \xe2\x82\xac \xf0\x9f\x98\x80",
         "f\xd0\x9f\xd0\xb0\xd0\xba \xe2\x82\xac \xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) AddPack("resource_packs", c.folderName, "not json");
    install::GameScanLimits limits;
    // One broken pack per case gives one problem each; the cap is raised to that number so that
    // none is dropped.
    limits.maxProblemsKept = std::size(cases);
    const auto scan = Scan(limits);
    ASSERT_EQ(scan.problems.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "resource_packs/" + c.shown + "/manifest.json";
        // Searched for by path, since the order in which a directory lists its entries is not
        // fixed.
        const auto found =
            std::find_if(scan.problems.begin(), scan.problems.end(),
                         [&](const std::string& p) { return p.find(path) != std::string::npos; });
        ASSERT_NE(found, scan.problems.end()) << "no problem names " << path;
        EXPECT_EQ(found->find_first_of("\n\r\t"), std::string::npos) << *found;
    }
}

TEST_F(GameFolder, AFolderOfTooManyEntriesIsReadOnlyUpToTheLimit) {
    // Five copies of one pack, 1.0.0 to 1.0.4. Whichever three are read, the newest of them is at
    // least 1.0.2, so the checks below do not depend on listing order.
    for (int i = 0; i < 5; ++i)
        AddPack("resource_packs", "p" + std::to_string(i),
                Manifest(kUuid, "[1, 0, " + std::to_string(i) + "]"));
    install::GameScanLimits limits;
    limits.maxPacksPerFolder = 3;
    const auto scan = Scan(limits);
    EXPECT_EQ(scan.packsRead, 3u);
    EXPECT_FALSE(scan.complete);
    // The manifests are all valid, so the one problem is the limit itself.
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_NE(scan.problems[0].find("more than 3 entries"), std::string::npos) << scan.problems[0];
    // Only what it read is certain: a newer copy, or the pack itself, may be among the two it did not
    // (before, this said "update available" and "not in the game").
    EXPECT_EQ(install::StatusIn(scan, {kUuid, {1, 0, 0}}), PackStatus::Installed);
    // 1.0.9 is newer than all five copies, yet a partial scan may not call it an update.
    EXPECT_EQ(install::StatusIn(scan, {kUuid, {1, 0, 9}}), PackStatus::Unknown);
    EXPECT_EQ(install::StatusIn(scan, {"44444444-2222-4333-8444-555555555555", {1, 0, 0}}),
              PackStatus::Unknown);
    // With the default limits the same five entries fit, so it was the lowered limit that cut the
    // scan short.
    EXPECT_TRUE(Scan().complete);
}

}  // namespace
