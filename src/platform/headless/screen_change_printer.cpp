#include "platform/headless/screen_change_printer.h"

#include <cstdio>
#include <filesystem>

#include "platform/ads/ad_types.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/headless/scenario_parser.h"
#include "platform/headless/scenario_runner.h"

namespace headless {

void ScreenChangePrinter::Print(const std::string& what) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%7.2f s] ", host_.Clock().Time());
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
        auto scenario = ScenarioParser::ParseFile(demo);
        HeadlessHost host(ApplyDirectives(options, scenario), catalogue);
        ScreenChangePrinter printer(host, out);
        host.SetFrameObserver([&printer] { printer.AfterFrame(); });
        out << "A typical install, on the virtual clock (data folder: " << options.app.dataDir << ")\n";
        int status = ScenarioRunner(host, out, err).Run(scenario);
        out << (status == 0 ? "The demo session ended as expected.\n" : "The demo session did not go as expected.\n");
        return status;
    } catch (const std::exception& e) {
        err << "addon-installer: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace headless
