// The command-line install pipeline, run in this process on the test layout, the built asset folder
// and the real companion plugin.
#include "install/install_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "install/pack_manifest.h"
#include "jvm/jvm_test_support.h"
#include "platform/engine/log.h"
#include "support/wait_for.h"

namespace {

namespace fs = std::filesystem;
using jvmtest::Listing;
using jvmtest::ReadBytes;

// Each test points the options at a throwaway directory tree, calls one of the two commands, then
// checks the exit code, the text on both streams and the files left on disk. Failure cases are
// arranged by changing an option, editing a copy of the layout, or putting a plain file where a
// folder is expected. Install empties both streams first, while RunModsCommand is called directly
// and adds to whatever they hold. The engine log and the xdg-open program in the process's own bin
// folder outlive a fixture, so tests that touch them clear or remove them.
constexpr const char* kLayout = ADDON_TEST_DATA_DIR "/layouts/spine.json";
// The test layout's two mods.
constexpr const char* kFirstPack = "glow_ore_highlights.mcpack";
// Differs from the pack's file name on purpose: the assets and the staged copy use kFirstPack, and
// only the copy in the download folder carries this name.
constexpr const char* kFirstSave = "Glow Ore Highlights.mcpack";
constexpr const char* kSecondPack = "handy_recipes.mcpack";

class InstallCommandTest : public ::testing::Test {
  public:
    // Only the game folder is created. The data and download folders stay absent, so tests can
    // tell whether a command made them.
    InstallCommandTest() {
        fs::create_directories(game);
        options.assetsDir = ADDON_ASSETS_DIR;
        options.dataDir = data.string();
        options.layoutFile = kLayout;
        options.gameDir = game.string();
        options.downloadsDir = downloads.string();
    }

    // Both streams are emptied before the run, so a test may install twice and still compare the
    // whole text of the latest run.
    int Install(int id, bool manual) {
        out.str({});
        err.str({});
        return install::RunInstallCommand(options, id, manual, out, err);
    }

    // Static so that the lambdas in the failure table, which capture nothing, can call it.
    static fs::path AssetPack(const std::string& name) {
        return fs::path(ADDON_ASSETS_DIR) / "addons" / name;
    }

    // Must stay declared before the three paths: members are initialised in declaration order and
    // each path starts from root.Path().
    jvmtest::TempDir root;
    fs::path data = root.Path() / "D";
    fs::path game = root.Path() / "game";
    fs::path downloads = root.Path() / "T";
    install::CommandOptions options;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(InstallCommandTest, ModsListsTheCatalogueWithEachPacksManifest) {
    EXPECT_EQ(install::RunModsCommand(options, out, err), 0) << err.str();
    // The tab-separated columns are id, pack file, save name, size in bytes, then the manifest's
    // name and version, and last the state in the game, which is "-" here because the game folder
    // is empty. The size is read from the asset, so rebuilding a pack does not break the test.
    const std::string expected = "0\tglow_ore_highlights.mcpack\tGlow Ore Highlights.mcpack\t" +
                                 std::to_string(fs::file_size(AssetPack(kFirstPack))) +
                                 "\tGlow Ore Highlights\t1.0.0\t-\n"
                                 "1\thandy_recipes.mcpack\tHandy Recipes.mcpack\t" +
                                 std::to_string(fs::file_size(AssetPack(kSecondPack))) +
                                 "\tHandy Recipes\t1.0.0\t-\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(err.str(), "");
}

TEST_F(InstallCommandTest, ModsRefusesANameThatLeavesTheAddonsFolderAndEscapesControlCharacters) {
    std::string layout = ReadBytes(kLayout);
    // Changes the first match only. The assertion leaves the lambda before the replace, which
    // would throw on npos.
    const auto replace = [&layout](const std::string& from, const std::string& to) {
        const auto at = layout.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        layout.replace(at, from.size(), to);
    };
    // Raw strings keep the backslashes, so the layout file holds JSON escapes that parse to a real
    // tab, newline and backslash. Printed as they are, the tab would add a column and the newline
    // a row, so the expected text has them escaped again.
    replace(R"("modSaveName": "Glow Ore Highlights.mcpack")",
            R"("modSaveName": "Glow\tOre\nHighlights\\.mcpack")");
    replace(R"("modFileName": "handy_recipes.mcpack")", R"("modFileName": "../../../../../../etc/passwd")");
    const fs::path file = root.Path() / "layout.json";
    jvmtest::WriteBytes(file, layout);
    options.layoutFile = file.string();

    // One refused mod makes the exit code 1, yet mod 0 is still listed in full.
    EXPECT_EQ(install::RunModsCommand(options, out, err), 1);
    EXPECT_EQ(out.str(), "0\tglow_ore_highlights.mcpack\tGlow\\tOre\\nHighlights\\\\.mcpack\t" +
                             std::to_string(fs::file_size(AssetPack(kFirstPack))) +
                             "\tGlow Ore Highlights\t1.0.0\t-\n");
    EXPECT_EQ(err.str(), "addon-installer: mod 1: refused pack name: '../../../../../../etc/passwd'\n");
}

TEST_F(InstallCommandTest, ModsSaysWhatTheGameFolderHoldsOfEachPack) {
    // Takes the uuid from the real asset and puts the manifest in a folder called "p", so a match
    // can come only from the manifest and not from the folder's name. The version is pasted in as
    // JSON text and has to be an array.
    const auto putInGame = [&](const char* pack, const char* folder, const char* version) {
        const auto uuid = install::ReadPackManifest(AssetPack(pack).string()).uuid;
        fs::create_directories(game / folder / "p");
        std::ofstream(game / folder / "p" / "manifest.json")
            << R"({"format_version": 2, "header": {"uuid": ")" << uuid << R"(", "version": )" << version
            << "}}";
    };
    // The text after a row's last tab is its state column, giving one entry for each mod in id
    // order.
    const auto lastColumns = [&] {
        std::vector<std::string> columns;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            columns.push_back(line.substr(line.rfind('\t') + 1));
        return columns;
    };
    // The asset's version is 1.0.0: an equal [1, 0, 0] gives "installed", and the older [0, 9, 0]
    // gives "update". The second pack sits in a development folder to show that those are scanned
    // too.
    putInGame(kFirstPack, "resource_packs", "[1, 0, 0]");
    putInGame(kSecondPack, "development_behavior_packs", "[0, 9, 0]");
    // A lone brace is not valid JSON, so this pack counts as unreadable without changing the exit
    // code or writing to err.
    fs::create_directories(game / "resource_packs" / "broken");
    std::ofstream(game / "resource_packs" / "broken" / "manifest.json") << "{";
    // The log is shared by the whole process, so lines from earlier scans would upset the count
    // below.
    engine::Log::Clear();
    EXPECT_EQ(install::RunModsCommand(options, out, err), 0) << err.str();
    EXPECT_EQ(lastColumns(), (std::vector<std::string>{"installed", "update"}));
    EXPECT_EQ(err.str(), "");
    // What the scan read and why a pack was unreadable are logged, as the app's scan logs them.
    std::vector<std::string> logged;
    for (const auto& line : engine::Log::Lines())
        if (line.text.starts_with("the game's packs: ")) logged.push_back(line.text);
    // Fatal, because the next checks index both entries.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "the game's packs: 2 read, 1 unreadable");
    EXPECT_NE(logged[1].find("broken"), std::string::npos) << logged[1];

    // An unknown game folder tells nothing: no pack is said to be in the game, and one line says why.
    out.str({});
    options.gameDir = (root.Path() / "no-game").string();
    EXPECT_EQ(install::RunModsCommand(options, out, err), 0) << err.str();
    EXPECT_EQ(lastColumns(), (std::vector<std::string>{"-", "-"}));
    EXPECT_NE(err.str().find("the game's data folder is missing or cannot be read: " + options.gameDir),
              std::string::npos)
        << err.str();
}

TEST_F(InstallCommandTest, ManualInstallLeavesAByteIdenticalCopyUnderTheSaveName) {
    EXPECT_EQ(Install(0, true), 0) << err.str();
    // An exact listing also proves that no temporary file stays beside the saved pack.
    EXPECT_EQ(Listing(downloads), std::vector<std::string>{kFirstSave});
    EXPECT_EQ(ReadBytes(downloads / kFirstSave), ReadBytes(AssetPack(kFirstPack)));
    EXPECT_EQ(ReadBytes(data / "addons" / kFirstPack), ReadBytes(AssetPack(kFirstPack)));
    EXPECT_NE(out.str().find(kFirstSave), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST_F(InstallCommandTest, AutomaticInstallHandsTheStagedCopyToTheFileOpener) {
    // The opener looks xdg-open up on PATH; this one only notes what it was asked to open.
    const fs::path opened = root.Path() / "opened.txt";
    const fs::path program = jvmtest::ProcessBin() / "xdg-open";
    // printf '%s' adds no newline, so the note equals the path exactly.
    jvmtest::WriteBytes(program, "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);

    EXPECT_EQ(Install(1, false), 0) << err.str();
    const fs::path staged = data / "addons" / kSecondPack;
    // The note may be written after the command has returned, so its content is polled rather than
    // read once.
    EXPECT_TRUE(testsupport::WaitFor([&] { return ReadBytes(opened) == staged.string(); }))
        << ReadBytes(opened);
    EXPECT_EQ(ReadBytes(staged), ReadBytes(AssetPack(kSecondPack)));
    EXPECT_EQ(out.str(), "Opened " + staged.string() + " with the file opener\n");
    EXPECT_TRUE(Listing(downloads).empty());
    // The bin folder belongs to the process, so a program left here would answer later tests.
    fs::remove(program);
}

// A stand-in xdg-open on PATH that ends with `status`, as when nothing on the machine opens packs.
struct OpenerStandIn {
    explicit OpenerStandIn(int status) {
        jvmtest::WriteBytes(program, "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        fs::permissions(program, fs::perms::owner_all);
    }
    // Runs even when a fatal assertion leaves the test early, so the failing opener never reaches
    // the next test.
    ~OpenerStandIn() { fs::remove(program); }
    fs::path program = jvmtest::ProcessBin() / "xdg-open";
};

TEST_F(InstallCommandTest, WhenNothingOpensThePackItIsImportedIntoTheGameFolder) {
    OpenerStandIn opener(4);
    EXPECT_EQ(Install(0, false), 0) << err.str();
    // The pack is unpacked into a folder named after its file without the extension.
    EXPECT_TRUE(fs::is_regular_file(game / "resource_packs" / "glow_ore_highlights" / "manifest.json"));
    // A failed opener followed by a good import counts as success: the status goes to out, and err
    // stays empty.
    EXPECT_NE(out.str().find("exited with status 4"), std::string::npos) << out.str();
    EXPECT_NE(
        out.str().find("Imported glow_ore_highlights.mcpack into the game folder " + game.string() + "\n"),
        std::string::npos)
        << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST_F(InstallCommandTest, AFailedImportAfterAFailedOpenerIsOneLineAndANonZeroExit) {
    OpenerStandIn opener(4);
    // A plain file with the folder's name makes the import fail whatever rights the user has.
    jvmtest::WriteBytes(game / "resource_packs", "a file where the pack folder should be");
    EXPECT_NE(Install(0, false), 0);
    EXPECT_NE(err.str().find("the file opener did not take the pack ("), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("exited with status 4"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("and the import into the game folder " + game.string() + " failed: "),
              std::string::npos)
        << err.str();
    // The first newline must be the last character, which means exactly one line. An empty text
    // would also pass, since both sides would be npos, so the searches above are what prove there
    // is a message.
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line: " << err.str();
    EXPECT_EQ(Listing(game), std::vector<std::string>{"resource_packs"});
    EXPECT_EQ(out.str(), "");
}

TEST_F(InstallCommandTest, AManualInstallSaysWhereThePackWent) {
    // A download folder that is not there yet is made, and the command says so.
    EXPECT_EQ(Install(0, true), 0) << err.str();
    EXPECT_EQ(out.str(), "Made the download folder " + downloads.string() + "\nSaved " + kFirstPack + " as " +
                             (downloads / kFirstSave).string() + "\n");
    // The second run finds the folder in place, so the "Made" line is gone, and the pack is saved
    // under the same name again.
    EXPECT_EQ(Install(0, true), 0) << err.str();
    EXPECT_EQ(out.str(),
              std::string("Saved ") + kFirstPack + " as " + (downloads / kFirstSave).string() + "\n");
}

// A mod without a save name: the plugin imports its pack into the game rather than saving it.
TEST_F(InstallCommandTest, AManualInstallWithoutASaveNameImportsIntoTheGame) {
    std::string layout = ReadBytes(kLayout);
    const std::string named = "\"modSaveName\": \"Glow Ore Highlights.mcpack\"";
    ASSERT_NE(layout.find(named), std::string::npos);
    layout.replace(layout.find(named), named.size(), "\"modSaveName\": \"\"");
    const fs::path unnamed = root.Path() / "unnamed.json";
    jvmtest::WriteBytes(unnamed, layout);
    options.layoutFile = unnamed.string();

    EXPECT_EQ(Install(0, true), 0) << err.str();
    EXPECT_EQ(out.str(),
              "The mod has no save name: imported glow_ore_highlights.mcpack into the game folder " +
                  game.string() + "\n");
    EXPECT_TRUE(fs::is_regular_file(game / "resource_packs" / "glow_ore_highlights" / "manifest.json"));
    EXPECT_FALSE(fs::exists(downloads)) << "nothing is saved, so no download folder is made";
}

TEST_F(InstallCommandTest, AMissingGameStopsTheAutomaticInstallBeforeStaging) {
    options.gameDir = (root.Path() / "MISSING").string();
    EXPECT_NE(Install(0, false), 0);
    EXPECT_NE(err.str().find("Minecraft is not installed"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("MISSING"), std::string::npos) << err.str();
    // Staging would have created this folder, so its absence shows that the game check comes
    // first.
    EXPECT_FALSE(fs::exists(data / "addons"));
    EXPECT_EQ(out.str(), "");
}

TEST_F(InstallCommandTest, FailuresAreOneClearLineAndANonZeroExit) {
    struct Case {
        const char* name;
        int id;
        bool manual;
        // Null when the options and ids alone cause the failure; the loop tests for that before
        // calling it.
        std::function<void(InstallCommandTest&)> arrange;
        std::string message;  // a part of the one line
    } cases[] = {
        {"id past the end", 2, true, nullptr, "no mod has the id 2 (ids run from 0 to 1"},
        {"negative id", -1, false, nullptr, "no mod has the id -1"},
        {"pack missing from the assets", 0, true,
         [](InstallCommandTest& t) {
             // The folder exists and holds the other mod's pack, so the failure comes from the one
             // absent file.
             fs::path assets = t.root.Path() / "assets";
             fs::create_directories(assets / "addons");
             fs::copy_file(AssetPack(kSecondPack), assets / "addons" / kSecondPack);
             t.options.assetsDir = assets.string();
         },
         "Cannot read pack: "},
        {"download folder cannot be made", 0, true,
         [](InstallCommandTest& t) { jvmtest::WriteBytes(t.downloads, "a file where the folder should be"); },
         "cannot save 'Glow Ore Highlights.mcpack' in " + downloads.string() + ": copy failed"},
        {"layout that does not exist", 0, true,
         [](InstallCommandTest& t) { t.options.layoutFile = (t.root.Path() / "none.json").string(); },
         "none.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallCommandTest& t = *this;
        // All cases share one fixture, so whatever an earlier arrange changed is put back before
        // the next.
        options.assetsDir = ADDON_ASSETS_DIR;
        options.layoutFile = kLayout;
        // Also removes the plain file that one case leaves in the folder's place, and does nothing
        // when the path is absent.
        fs::remove_all(downloads);
        if (c.arrange) c.arrange(t);
        EXPECT_NE(Install(c.id, c.manual), 0);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line: " << err.str();
        // Depending on the case, the path may be missing, a plain file or an empty folder; the
        // directory check comes first so that only a real folder is listed.
        EXPECT_TRUE(!fs::is_directory(downloads) || Listing(downloads).empty());
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
