// FaultApp: the app on the shipped layout in a headless host, on folders of its own, for tests that
// break one outside thing at a time (the ad network, the plugin, HTTP, the asset folder, the data
// folder) and then check what must survive it: frames go on, a user can get back to the main menu,
// and the stored preferences and staged packs are neither lost nor torn.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/component_catalogue.h"
#include "jvm/jvm_test_support.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/scenario_parser.h"
#include "platform/headless/scenario_runner.h"
#include "platform/prefs/pref_store.h"
#include "ui/framework/ui_page.h"
#include "ui/framework/ui_page_controller.h"

namespace faulttest {

namespace fs = std::filesystem;

inline constexpr const char* kPack0 = "glow_ore_highlights.mcpack";  // mod 0's pack
inline constexpr const char* kSave0 = "Glow Ore Highlights.mcpack";  // and its save name

// From a fresh start to the main menu with the ads in manual mode: initialized, nothing loaded, so
// no ad ever covers a page unless a test lets one load.
inline constexpr const char* kToMenu = R"(
ads manual
wait 0.2
ads init
wait 8
expect active MainMenu
)";

// From the main menu to mod 0's install page, with every chance drawn high so that no ad is asked for.
inline constexpr const char* kMenuToInstallPage = R"(
random 1
tap MainMenu/toModsButton
wait 1
expect active ModSelectionScreen
random 1 1
tap ModSelectionScreen/ModItem0
wait 1
expect active AppDescriptionScreen0
tap AppDescriptionScreen0/installButton
wait 0.5
expect active WatchAdScreen
random 1
tap WatchAdScreen/yesButton
wait 1
expect active InstallScreen
)";

struct StoredState {
    std::optional<platform::PrefStore::Values> prefs;  // empty: no preference file
    std::map<std::string, std::string> staged;         // staged packs by name, their bytes
};

class FaultApp {
public:
    struct Options {
        std::function<void(headless::HeadlessOptions&)> adjust;
        bool copyAssets = false;  // a private copy of the asset folder that a test may break
    };

    FaultApp() : FaultApp(Options{}) {}
    explicit FaultApp(Options options) {
        fs::create_directories(game);
        fs::create_directories(downloads);
        assets = ADDON_ASSETS_DIR;
        if (options.copyAssets) {
            assets = root.Path() / "assets";
            fs::copy(ADDON_ASSETS_DIR, assets, fs::copy_options::recursive);
        }
        engine::Log::Clear();
        headless::HeadlessOptions host;
        host.app.assetsDir = assets.string();
        host.app.dataDir = data.string();
        host.app.gameDir = game.string();
        host.app.downloadsDir = downloads.string();
        host.freshData = true;
        host.resetStatics = &ResetAppStatics;
        if (options.adjust) options.adjust(host);
        host_ = std::make_unique<headless::HeadlessHost>(host, &RegisterAppComponents);
    }

    headless::HeadlessHost& Host() { return *host_; }
    engine::Scene& Scene() { return host_->App().Scene(); }

    // Runs scenario commands; a failed one fails the test with the runner's message.
    bool Steps(const std::string& text) {
        std::ostringstream out, err;
        headless::ScenarioRunner runner(*host_, out, err);
        const auto scenario = headless::ScenarioParser::Parse(text, "steps");
        if (runner.Run(scenario) == 0) return true;
        ADD_FAILURE() << err.str() << "active pages: " << ActivePages();
        return false;
    }

    bool Active(const std::string& path) {
        auto* object = Scene().Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }

    // What a user who wants the main menu does: close an ad, or tap the way out of the page on top
    // (a close, back or back-to-mods button, the message's or the question's button), or press the back key;
    // a second each time. True once the main menu is on and uncovered.
    bool GetBackToMenu(int attempts = 30) {
        static const std::vector<std::string> ways = {"closeButton", "backButton", "backToModsButton",
                                                      "noButton", "yesButton"};
        for (int i = 0; i < attempts; ++i) {
            host_->RunFrame();
            auto& ads = host_->App().Ads();
            if (ads.ShowingFormat()) {
                ads.CloseShowing();
            } else if (Active("MainMenu") && TopPageIs("MainMenu")) {
                return true;
            } else if (auto* way = FindTappable(ways)) {
                Scene().GetInput().QueueTap(way->Rect()->WorldCenter());
            } else {
                Scene().GetInput().QueueBack();
            }
            RunSeconds(1);
        }
        ADD_FAILURE() << "no way back to the main menu; active pages: " << ActivePages();
        return false;
    }

    void RunSeconds(double seconds) {
        const double until = host_->Clock().Time() + seconds;
        while (host_->Clock().Time() < until) host_->RunFrame();
    }

    StoredState Stored() const {
        StoredState state;
        const fs::path prefs = data / "prefs.json";
        if (fs::exists(prefs)) {
            std::string problem;
            state.prefs = platform::PrefStore::ParseText(jvmtest::ReadBytes(prefs), problem);
            if (!state.prefs) ADD_FAILURE() << "the preference file cannot be read: " << problem;
        }
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(data / "addons", error))
            state.staged[entry.path().filename().string()] = jvmtest::ReadBytes(entry.path());
        return state;
    }

    // Nothing stored before is lost or torn: the same preferences, and each staged pack still there and
    // whole (the asset's bytes), however often it was staged since.
    void ExpectKept(const StoredState& before) const {
        const StoredState now = Stored();
        EXPECT_EQ(now.prefs.has_value(), before.prefs.has_value());
        if (now.prefs && before.prefs) {
            EXPECT_EQ(*now.prefs, *before.prefs);
        }
        for (const auto& [name, bytes] : before.staged) {
            ASSERT_TRUE(now.staged.contains(name)) << name << " was lost";
            EXPECT_EQ(now.staged.at(name), jvmtest::ReadBytes(fs::path(ADDON_ASSETS_DIR) / "addons" / name))
                << name << " is torn";
        }
        for (const auto& [name, bytes] : now.staged) {
            if (name.find(".tmp-") != std::string::npos)
                ADD_FAILURE() << "a temporary file was left: " << name;
        }
    }

    // Log lines of exceptions that reached one of the engine's boundaries since the app started.
    std::vector<std::string> CaughtExceptions() const {
        std::vector<std::string> found;
        for (const auto& line : engine::Log::Lines())
            if (line.level == engine::LogLevel::Error && line.text.find("xception in ") != std::string::npos)
                found.push_back(line.text);
        return found;
    }

    std::string ActivePages() {
        std::string names;
        for (const auto& root : Scene().Roots())
            if (root->ActiveInHierarchy()) names += root->Name() + " ";
        auto* current = UIPageController::ActiveNow();
        return names + "(current page: " + (current ? current->Object().Path() : std::string("none")) + ")";
    }

    // Outside the JVM tests' private folder, so that a test may act as another user in it.
    class Root {
    public:
        Root() {
            std::string pattern = (fs::temp_directory_path() / "addon-fault-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
            path_ = pattern;
            fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
        }
        ~Root() {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
        const fs::path& Path() const { return path_; }

    private:
        fs::path path_;
    };

    Root root;
    fs::path data = root.Path() / "data";
    fs::path game = root.Path() / "game";
    fs::path downloads = root.Path() / "downloads";
    fs::path assets;

private:
    // The page last shown and still on: the pages are the roots with a canvas, drawn in file order,
    // so the active one that comes last is on top.
    bool TopPageIs(const std::string& name) {
        std::string top;
        for (const auto& root : Scene().Roots())
            if (root->ActiveInHierarchy() && root->GetComponent<engine::Canvas>() != nullptr)
                top = root->Name();
        return top == name;
    }

    // The first of `names`, in that order, that a tap at its centre would reach.
    engine::GameObject* FindTappable(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            for (auto* component : Scene().AllComponents()) {
                auto* button = dynamic_cast<engine::Button*>(component);
                if (button == nullptr || button->Object().Name() != name) continue;
                auto& object = button->Object();
                if (!object.ActiveInHierarchy() || !button->interactable ||
                    !engine::InteractableInHierarchy(object))
                    continue;
                for (auto* o = engine::EventSystem::Raycast(Scene(), object.Rect()->WorldCenter()); o;
                     o = o->Parent())
                    if (o == &object) return &object;
            }
        }
        return nullptr;
    }

    std::unique_ptr<headless::HeadlessHost> host_;
};

}  // namespace faulttest
