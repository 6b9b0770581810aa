// The shipped string table against the shipped layout and the code's fixed keys: every key in all six
// languages, each text fitting the label that shows it, and a mod table whose description pages, list
// entries and pack files agree. Loads the real default layout through the real loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/app_core.h"
#include "core/component_catalogue.h"
#include "core/sounds_manager.h"
#ifdef ADDON_TEST_DESKTOP
#include "platform/desktop/font_files.h"
#include "platform/desktop/ttf_text_metrics.h"
#endif
#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/layout/component_registry.h"
#include "platform/layout/layout_loader.h"
#include "platform/localization/localized_text.h"
#include "platform/localization/string_table.h"
#include "ui/framework/windows_manager.h"
#include "ui/screens/app_description/app_description_screen_controller.h"
#include "ui/screens/app_description/app_description_screen_view.h"
#include "ui/screens/loading/loading_text_animator.h"
#include "ui/screens/mod_selection/mod_select_scroll_view_item.h"

namespace {

namespace fs = std::filesystem;
using platform::localization::LocalizedText;
using platform::localization::StringTable;

// The order is part of the check: the first test compares this list with the table's language
// codes element by element, so the same six codes in another order fail.
const std::vector<std::string> kLocales = {"ru", "en", "id", "pt", "es", "de"};

// Keys the code looks up itself, apart from the versions of each mod.
const std::vector<std::string> kCodeKeys = {"msg_not_installed", "msg_install_failed", "msg_import_failed",
                                            "msg_no_space"};

// Visits the object itself before its children, depth first, so whatever a visitor collects comes
// out in hierarchy order, parents ahead of what they hold.
void ForEachObject(const engine::GameObject& object,
                   const std::function<void(const engine::GameObject&)>& visit) {
    visit(object);
    for (const auto& child : object.Children()) ForEachObject(*child, visit);
}

// A scene may have several roots, and each one starts its own walk in the order the scene lists
// them.
void ForEachObject(const engine::Scene& scene, const std::function<void(const engine::GameObject&)>& visit) {
    for (const auto& root : scene.Roots()) ForEachObject(*root, visit);
}

// An object that carries several components of type T contributes every one of them. The pointers
// are borrowed from the scene, so they must not be used after it is destroyed.
template <class T>
std::vector<T*> AllComponents(const engine::Scene& scene) {
    std::vector<T*> found;
    ForEachObject(scene, [&](const engine::GameObject& object) {
        for (auto* component : object.GetComponents<T>()) found.push_back(component);
    });
    return found;
}

// The string table is loaded once for the whole suite because the tests only read it. The scene is
// loaded again for each test, which lets a test overwrite label texts without disturbing the next
// one.
class ShippedTranslations : public ::testing::Test {
protected:
    // Runs before the first SetUp, which matters because the layout loader is handed this registry
    // and the engine and app components must be in it by then.
    static void SetUpTestSuite() {
        table = std::make_unique<StringTable>(StringTable::LoadCsv(
            std::string(ADDON_ASSETS_DIR) + "/localization/Translations.csv", "Translations"));
        layout::RegisterEngineComponents(registry());
        RegisterAppComponents(registry());
    }
    static void TearDownTestSuite() { table.reset(); }

    void SetUp() override {
        layout::LoadOptions options;
        options.assetsDir = ADDON_ASSETS_DIR;
        layout::LoadLayout(std::string(ADDON_ASSETS_DIR) + "/layouts/default.json", scene, registry(),
                           options);
        auto cores = AllComponents<AppCore>(scene);
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // core without checking it.
        ASSERT_EQ(cores.size(), 1u) << "the layout has one application core";
        core = cores[0];
    }
    // The scene is a member of the fixture, so it still exists while the app's statics are reset
    // and is destroyed afterwards.
    void TearDown() override { ResetAppStatics(); }

    // A function-local static gives SetUpTestSuite and each SetUp the same instance, built on
    // first use, so the component types are registered once for all tests.
    static layout::ComponentRegistry& registry() {
        static layout::ComponentRegistry instance;
        return instance;
    }

    // The keys the layout names and the keys the code builds, in one set.
    std::set<std::string> UsedKeys() const {
        // Being a set, it merges a key that several labels share, so a missing text is reported
        // once per language and not once per label.
        std::set<std::string> keys(kCodeKeys.begin(), kCodeKeys.end());
        for (auto* text : AllComponents<LocalizedText>(scene)) keys.insert(text->key);
        for (auto* animator : AllComponents<LoadingTextAnimator>(scene))
            keys.insert(animator->localizationKey);
        for (std::size_t id = 0; id < core->modDescriptions.size(); ++id) keys.insert(VersionsKey(id));
        return keys;
    }

    // Mod ids count from 0 but the table's keys count from 1: id 0 looks up "versions_1" and id 4
    // looks up "versions_5".
    static std::string VersionsKey(std::size_t id) { return "versions_" + std::to_string(id + 1); }

    static inline std::unique_ptr<StringTable> table;
    engine::VirtualClock clock;
    // Built from the clock, so the clock has to stay declared above it; that order also destroys
    // the scene first.
    engine::Scene scene{clock};
    AppCore* core = nullptr;
};

TEST_F(ShippedTranslations, TableOffersTheSixLanguagesInTheSelectorsOrder) {
    EXPECT_EQ(table->Codes(), kLocales);
}

TEST_F(ShippedTranslations, EveryKeyOfTheLayoutAndTheCodeHasAllSixTexts) {
    auto keys = UsedKeys();
    // Guards against an empty pass. With 3 mods the code alone accounts for 4 + 3 = 7 keys, so at
    // least 8 are needed to show that the layout's components were found.
    ASSERT_GT(keys.size(), kCodeKeys.size() + core->modDescriptions.size())
        << "the layout names keys of its own";
    // Gathers the gaps and asserts once at the end, so a single run lists every missing text.
    std::vector<std::string> missing;
    for (const auto& key : keys) {
        for (const auto& code : kLocales) {
            auto text = table->Find(key, code);
            // A text made of nothing but spaces and newlines counts as missing, as does an empty
            // one. The null check comes first so that an absent text is not dereferenced.
            if (!text || text->find_first_not_of(" \n") == std::string::npos)
                missing.push_back(key + " [" + code + "]");
        }
    }
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

// Every label that shows a text of the table, with each text it may show: a localized label its key,
// the code-filled ones every text the code may put in them.
std::vector<std::pair<engine::TextLabel*, std::vector<std::string>>> ShownTexts(const engine::Scene& scene,
                                                                                const AppCore& core) {
    std::vector<std::pair<engine::TextLabel*, std::vector<std::string>>> labels;
    // A localized component without a text label on the same object is passed over, since there is
    // no box to measure.
    for (auto* localized : AllComponents<LocalizedText>(scene))
        if (auto* label = localized->Object().GetComponent<engine::TextLabel>())
            labels.push_back({label, {localized->key}});
    // The code-filled labels carry no key to read, so they are recognized by object name. Renaming
    // either object in the layout would silently drop it from the fit checks.
    ForEachObject(scene, [&](const engine::GameObject& object) {
        auto* label = object.GetComponent<engine::TextLabel>();
        if (label == nullptr) return;
        if (object.Name() == "versionsText") {
            // Any mod's version text may land in this label, so it is tried with all of them,
            // using the same one-based numbering as VersionsKey.
            std::vector<std::string> keys;
            for (std::size_t id = 0; id < core.modDescriptions.size(); ++id)
                keys.push_back("versions_" + std::to_string(id + 1));
            labels.push_back({label, keys});
        }
        if (object.Name() == "messageText") labels.push_back({label, kCodeKeys});
    });
    return labels;
}

// Labels whose laid-out text leaves their box in some language, as "path key [code]".
std::vector<std::string> Overflows(const engine::Scene& scene, const AppCore& core, const StringTable& table,
                                   const engine::TextMetrics& metrics) {
    std::vector<std::string> overflows;
    for (auto& [label, keys] : ShownTexts(scene, core)) {
        // Piece positions are compared with this rectangle directly, so both must be in the same
        // coordinates.
        const engine::Rect box = label->Object().Rect()->LayoutRect();
        for (const auto& key : keys) {
            for (const auto& code : kLocales) {
                // A text missing from the table becomes empty here and fits trivially; the test of
                // the six texts is the one that reports it. The label keeps the last text tried.
                label->SetText(table.Find(key, code).value_or(""));
                auto laidOut = label->Layout(metrics);
                // Half a unit of slack, here and at the sides, keeps rounding in the layout from
                // counting as an overflow.
                bool fits = laidOut.height <= box.height + 0.5f;
                for (const auto& piece : laidOut.pieces) {
                    // Trailing spaces are invisible and may hang over the edge, so they are cut
                    // before measuring: "Play  " gives end 3 and measures 4 characters. A piece of
                    // spaces alone gives npos, npos + 1 wraps to 0, and the width is that of an
                    // empty string.
                    auto end = piece.text.find_last_not_of(' ');
                    float width = metrics.Width(piece.text.substr(0, end + 1), laidOut.fontSize, piece.bold);
                    fits = fits && piece.x >= box.x - 0.5f && piece.x + width <= box.x + box.width + 0.5f;
                }
                if (!fits) overflows.push_back(label->Object().Path() + " " + key + " [" + code + "]");
            }
        }
    }
    return overflows;
}

// With the even estimate that the headless host lays out and hit-tests with.
TEST_F(ShippedTranslations, EveryLocalizedLabelFitsItsBoxInEveryLanguage) {
    // Without any label the list of overflows would be empty too and the test would pass having
    // measured nothing.
    ASSERT_FALSE(ShownTexts(scene, *core).empty());
    auto overflows = Overflows(scene, *core, *table, engine::EstimatedTextMetrics{});
    EXPECT_TRUE(overflows.empty()) << "overflowing: " << ::testing::PrintToString(overflows);
}

#ifdef ADDON_TEST_DESKTOP
// With the font the window draws with, whose letters are wider than the estimate, bold ones most.
TEST_F(ShippedTranslations, EveryLocalizedLabelFitsItsBoxInEveryLanguageInTheWindowsFont) {
    desktop::TtfTextMetrics metrics(desktop::FontFiles::Find());
    auto overflows = Overflows(scene, *core, *table, metrics);
    EXPECT_TRUE(overflows.empty()) << "overflowing: " << ::testing::PrintToString(overflows);
}

// A centred text that wraps does not leave one word alone on its last line: in a short, centred
// text that reads as a stray word under the rest.
TEST_F(ShippedTranslations, NoCentredTextEndsInAWordAloneOnItsLastLineInTheWindowsFont) {
    desktop::TtfTextMetrics metrics(desktop::FontFiles::Find());
    std::vector<std::string> strays;
    for (auto& [label, keys] : ShownTexts(scene, *core)) {
        // The test takes alignment values 1, 4 and 7, the middle of each group of three, as
        // centred, and so depends on the order of that enumeration. Labels that do not wrap are
        // left out.
        if (static_cast<int>(label->Alignment()) % 3 != 1 || !label->Wrap()) continue;
        for (const auto& key : keys) {
            for (const auto& code : kLocales) {
                label->SetText(table->Find(key, code).value_or(""));
                auto laidOut = label->Layout(metrics);
                // Pieces come in line order, so equal y at both ends means a single line, where
                // one word alone is fine.
                if (laidOut.pieces.empty() || laidOut.pieces.front().y == laidOut.pieces.back().y) continue;
                // One line can consist of several pieces, for instance where bold starts or ends,
                // so those sharing the last y are joined before words are looked for.
                std::string last;
                for (const auto& piece : laidOut.pieces)
                    if (piece.y == laidOut.pieces.back().y) last += piece.text;
                // A trailing space left in place would look like a gap between two words and hide
                // a stray one.
                last = last.substr(0, last.find_last_not_of(' ') + 1);
                if (last.find(' ') == std::string::npos)
                    strays.push_back(label->Object().Path() + " " + key + " [" + code + "]: " + last);
            }
        }
    }
    EXPECT_TRUE(strays.empty()) << "a word alone: " << ::testing::PrintToString(strays);
}
#endif

// A mod's id is its index in the core's table, and pages and list entries are checked against that
// index.
TEST_F(ShippedTranslations, ModTableDescriptionPagesAndListEntriesAgree) {
    const auto& mods = core->modDescriptions;
    ASSERT_FALSE(mods.empty());

    auto managers = AllComponents<WindowsManager>(scene);
    ASSERT_EQ(managers.size(), 1u);
    const auto& pages = managers[0]->appDescriptionScreens;
    ASSERT_EQ(pages.size(), mods.size()) << "one description page per mod";
    for (std::size_t id = 0; id < pages.size(); ++id) {
        SCOPED_TRACE("description page " + std::to_string(id));
        ASSERT_NE(pages[id], nullptr);
        auto* view = pages[id]->Object().GetComponent<AppDescriptionScreenView>();
        ASSERT_NE(view, nullptr);
        // The page's position in the manager's list must equal its mod id, so reordering either
        // list alone fails here.
        EXPECT_EQ(view->modId, static_cast<int>(id));
    }

    auto entries = AllComponents<ModSelectScrollViewItem>(scene);
    ASSERT_EQ(entries.size(), mods.size()) << "one list entry per mod";
    // A set of n distinct ids whose smallest is 0 and largest is n - 1 holds exactly 0 to n - 1.
    // With 3 mods, ids 0, 2, 2 leave a set of two and fail the size check.
    std::set<int> listed;
    for (auto* entry : entries) {
        EXPECT_EQ(entry->Object().Name(), "ModItem" + std::to_string(entry->modId));
        listed.insert(entry->modId);
    }
    EXPECT_EQ(listed.size(), mods.size()) << "no mod listed twice";
    EXPECT_EQ(*listed.begin(), 0);
    EXPECT_EQ(*listed.rbegin(), static_cast<int>(mods.size()) - 1);

    // Two mods naming the same pack would leave this set smaller than the mod table.
    std::set<std::string> fileNames;
    for (const auto& mod : mods) {
        SCOPED_TRACE(mod.modFileName);
        EXPECT_TRUE(fs::is_regular_file(fs::path(ADDON_ASSETS_DIR) / "addons" / mod.modFileName));
        EXPECT_FALSE(mod.modSaveName.empty());
        fileNames.insert(mod.modFileName);
    }
    EXPECT_EQ(fileNames.size(), mods.size()) << "no pack listed twice";
}

TEST_F(ShippedTranslations, EverySpriteAndSoundOfTheLayoutIsInTheAssetFolder) {
    std::vector<std::string> absent;
    for (auto* image : AllComponents<engine::Image>(scene)) {
        // An image may have no sprite name, and then there is no file to look for.
        if (image->Sprite().empty()) continue;
        if (!fs::is_regular_file(fs::path(ADDON_ASSETS_DIR) / "images" / image->Sprite()))
            absent.push_back(image->Object().Path() + ": images/" + image->Sprite());
    }
    for (auto* sounds : AllComponents<SoundsManager>(scene)) {
        // The clip's path is taken from the asset root, while sprite names are looked up under the
        // images folder.
        if (!fs::is_regular_file(fs::path(ADDON_ASSETS_DIR) / sounds->clickClip))
            absent.push_back(sounds->Object().Path() + ": " + sounds->clickClip);
    }
    EXPECT_TRUE(absent.empty()) << "not in the asset folder: " << ::testing::PrintToString(absent);
}

}  // namespace
