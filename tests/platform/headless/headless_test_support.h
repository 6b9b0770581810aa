// Shared set-up of the headless tests: options that run the probe layout on a fresh data folder with
// an empty asset folder, a fixed wall clock and the probe as the only app component.
#pragma once

#include <chrono>
#include <string>

#include "platform/headless/headless_host.h"
#include "support/temp_folder.h"
#include "tests/platform/headless/scenario_probe.h"

namespace headless_test {

inline const engine::WallClock::time_point kWallStart =
    engine::WallClock::time_point(std::chrono::hours(480000));

inline headless::HeadlessOptions ProbeOptions(const testsupport::TempFolder& data,
                                              const testsupport::TempFolder& assets) {
    headless::HeadlessOptions options;
    options.app.assetsDir = assets.Path();
    options.app.dataDir = data.Path();
    options.app.layoutFile = std::string(ADDON_TEST_DATA_DIR) + "/layouts/headless_probe.json";
    options.wallClockStart = kWallStart;
    return options;
}

inline host::AppCatalogue ProbeCatalogue() {
    return &ScenarioProbe::Register;
}

}  // namespace headless_test
