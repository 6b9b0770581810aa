#include "platform/headless/screen_change_printer.h"

#include <cstdio>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "platform/ads/ad_types.h"
#include "platform/engine/log.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/headless/scenario_parser.h"
#include "platform/headless/scenario_runner.h"

namespace headless {

void ScreenChangePrinter::Print(const std::string& what) {
    char stamp[32];
    // The clock has already moved on to the next frame; the change belongs to the one that ran.
    std::snprintf(stamp, sizeof stamp, "[%7.2f s] ", host_.Clock().Time() - host_.Clock().Step());
    out_ << stamp << what << '\n' << std::flush;
}

void ScreenChangePrinter::AfterFrame() {
    if (host_.Restarts() != restarts_) {
        restarts_ = host_.Restarts();
        shown_.clear();
        ad_.reset();
        Print("the app was restarted");
    }
    for (auto& root : host_.App().Scene().Roots()) {
        if (!root->GetComponent<engine::Canvas>()) continue;
        bool active = root->ActiveInHierarchy();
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
    try {
        // The demo keeps to a folder of its own: it never touches the user's data, game or downloads.
        char pattern[] = "/tmp/addon-installer-demo-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for the demo session");
        std::string root = pattern;
        options.app.dataDir = root + "/data";
        options.app.downloadsDir = root + "/downloads";
        options.app.gameDir = root + "/game";
        std::filesystem::create_directories(options.app.downloadsDir);
        std::filesystem::create_directories(options.app.gameDir);
        auto scenario = ScenarioParser::ParseFile(demo);
        HeadlessHost host(ApplyDirectives(options, scenario), catalogue);
        engine::Log::SetSinkLevel(engine::LogLevel::Error);  // the narration is the output
        ScreenChangePrinter printer(host, out);
        host.SetFrameObserver([&printer] { printer.AfterFrame(); });
        out << "A typical install, on the virtual clock, in " << root << "\n";
        int status = ScenarioRunner(host, out, err).Run(scenario);
        if (status == 0) {
            out << "The demo session ended as expected. Saved packs:\n";
            for (auto& entry : std::filesystem::directory_iterator(options.app.downloadsDir))
                out << "  " << entry.path().string() << " (" << entry.file_size() << " bytes)\n";
        } else {
            out << "The demo session did not go as expected.\n";
        }
        return status;
    } catch (const std::exception& e) {
        err << "addon-installer: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace headless
