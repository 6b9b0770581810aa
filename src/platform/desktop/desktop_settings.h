// DesktopSettings: what only the window host needs: the window's size (shaped like a portrait phone)
// and where to write the UI report for tests that drive the window. Read from the environment, so
// that the options shared with the headless host stay as they are:
//   ADDON_WINDOW_SIZE=WIDTHxHEIGHT   window points, default 540x960
//   ADDON_UI_REPORT=FILE             write the UI report (ui_report.h) there
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/canvas_mapping.h"

namespace desktop {

struct DesktopSettings {
    WindowSize window{540, 960};
    std::string uiReportFile;

    // Throws std::invalid_argument naming the variable when a value cannot be used.
    static DesktopSettings FromEnvironment();
};

// "540x960" (or "540X960"); each side from 64 to 16384. Nothing else is accepted.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

}  // namespace desktop
