/*
 * Turns state into narration by remembering what was visible after one frame and printing only the
 * differences after the next. RunDemo prepares the folders, parses the demo scenario, builds a
 * host and hooks the printer into its frame observer; the scenario runner then drives the frames,
 * and the observer reports on them as they pass. The folders must exist and the observer must be
 * set before the runner starts, or the first changes would go unreported.
 */
#include "platform/headless/screen_change_printer.h"

#include <stdlib.h>
#include <cstdio>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/ads/ad_types.h"
#include "platform/engine/log.h"
#include "platform/engine/log_file.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/files/file_system.h"
#include "platform/headless/scenario_parser.h"
#include "platform/headless/scenario_runner.h"

namespace headless {

void ScreenChangePrinter::Print(const std::string& what) {
    // With a clock at 1.50 and a step of 0.02 the stamp reads "[   1.48 s] "; the width of 7 keeps
    // the lines aligned. snprintf cuts a longer stamp to fit the buffer.
    char stamp[32];
    // The clock has already moved on to the next frame; the change belongs to the one that ran.
    std::snprintf(stamp, sizeof stamp, "[%7.2f s] ", host_.Clock().Time() - host_.Clock().Step());
    out_ << stamp << what << '\n' << std::flush;
}

void ScreenChangePrinter::AfterFrame() {
    // A restart brings a new scene, so what was remembered of the old one is dropped before the
    // comparison below. Screens already up in the new scene are then announced again, and an ad
    // that was showing gets no closing line.
    if (host_.Restarts() != restarts_) {
        restarts_ = host_.Restarts();
        shown_.clear();
        ad_.reset();
        Print("the app was restarted");
    }
    for (auto& root : host_.App().Scene().Roots()) {
        if (!root->GetComponent<engine::Canvas>()) continue;
        bool active = root->ActiveInHierarchy();
        // try_emplace leaves an existing entry alone, so on a known root it->second still holds
        // the state of the last frame. A root met for the first time is announced only if it is
        // active; a hidden one is just recorded.
        auto [it, inserted] = shown_.try_emplace(root->Name(), active);
        if (inserted) {
            if (active) Print(root->Name() + " is shown");
            continue;
        }
        if (it->second == active) continue;
        it->second = active;
        Print(root->Name() + (active ? " is shown" : " is hidden"));
    }
    std::optional<std::string> ad;
    if (auto format = host_.App().Ads().ShowingFormat()) ad = std::string(platform::ads::ToString(*format));
    // Being different and empty means ad_ holds a value, so reading *ad_ for the closing line is
    // valid. If one format directly replaces another, only the new ad is announced.
    if (ad != ad_) {
        if (ad) Print("a test " + *ad + " ad covers the app");
        else Print("the test " + *ad_ + " ad has closed");
        ad_ = ad;
    }
}

int RunDemo(HeadlessOptions options, const host::AppCatalogue& catalogue, std::ostream& out, std::ostream& err) {
    std::string demo = options.app.assetsDir + "/demo/typical_install.scenario";
    if (!std::filesystem::exists(demo)) {
        err << "addon-installer: the demo session is missing: " << demo << '\n';
        return 1;
    }
    options.scenarioFile = demo;
    // The demo keeps to a folder of its own and never touches the user's game or downloads: the
    // data folder it is given (kept afterwards, to look into), or a temporary one that it removes.
    const bool temporary = options.app.dataDir.empty();
    std::string root = options.app.dataDir;
    if (temporary) {
        std::error_code error;
        const auto tmp = std::filesystem::temp_directory_path(error);
        std::string pattern = (error ? std::filesystem::path("/tmp") : tmp) / "addon-installer-demo-XXXXXX";
        // mkdtemp creates the folder and overwrites the six X characters in place, so after
        // success pattern holds the real name.
        if (!mkdtemp(pattern.data())) {
            err << "addon-installer: cannot make a folder for the demo session in " << pattern << '\n';
            return 1;
        }
        root = pattern;
    }
    // Declared ahead of the try block so that the host and the log file inside it are destroyed
    // before the folder is removed, on an exception as well. An empty name marks a folder to keep.
    // The error_code overload stops a failed removal from throwing out of the destructor.
    struct RemoveAtEnd {
        std::string folder;
        ~RemoveAtEnd() {
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        }
    } removeAtEnd{temporary ? root : std::string()};
    try {
        options.app.dataDir = root;
        options.app.downloadsDir = root + "/downloads";
        options.app.gameDir = root + "/game";
        // Emptying comes before the subfolders are made, since it would delete them otherwise. The
        // flag is then cleared so that the options handed to the host no longer ask for it.
        if (options.freshData) HeadlessHost::EmptyFolder(root);
        options.freshData = false;
        // The game counts as installed, so that the session can reach the install page's choices.
        platform::FileSystem::CreateDirectory(root);
        platform::FileSystem::CreateDirectory(options.app.downloadsDir);
        platform::FileSystem::CreateDirectory(options.app.gameDir);
        std::optional<engine::ScopedLogFile> logFile;
        if (!options.logFolder.empty()) logFile.emplace(options.logFolder);
        auto scenario = ScenarioParser::ParseFile(demo);
        HeadlessHost host(ApplyDirectives(options, scenario), catalogue);
        engine::Log::SetSinkLevel(engine::LogLevel::Error);  // the narration is the output
        ScreenChangePrinter printer(host, out);
        // The observer holds a reference to the local printer, which is destroyed before the host,
        // so no frame may run after this block's end.
        host.SetFrameObserver([&printer] { printer.AfterFrame(); });
        out << "A typical install, on the virtual clock, with seed " << options.app.seed << ", in " << root
            << (temporary ? " (removed at the end)" : "") << "\n";
        int status = ScenarioRunner(host, out, err).Run(scenario);
        if (status == 0) {
            out << "The demo session ended as expected. Saved packs:\n";
            for (auto& entry : std::filesystem::directory_iterator(options.app.downloadsDir))
                out << "  " << entry.path().string() << " (" << entry.file_size() << " bytes)\n";
        } else {
            out << "The demo session did not go as expected";
            if (!temporary) out << " (a data folder of an earlier session? add --fresh-data)";
            out << ".\n";
        }
        return status;
    } catch (const std::exception& e) {
        err << "addon-installer: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace headless
