/*
 * Reads the window host's settings from environment variables and checks the size strictly before
 * it is used. FromEnvironment starts from the struct's defaults and replaces just what is set, so
 * an unset or empty variable leaves its default in place.
 */
#include "platform/desktop/desktop_settings.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace desktop {

namespace {

// The end check refuses trailing text: "540p" parses as 540 but stops at the "p". A minus sign
// parses and then fails the range.
std::optional<int> Side(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (value < 64 || value > 16384) return std::nullopt;
    return value;
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    // Splits at the first x, so "540x960x2" leaves "960x2" for the height, which Side refuses.
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto width = Side(text.substr(0, x));
    auto height = Side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return WindowSize{*width, *height};
}

DesktopSettings DesktopSettings::FromEnvironment() {
    DesktopSettings settings;
    if (const char* size = std::getenv("ADDON_WINDOW_SIZE"); size && *size) {
        auto parsed = ParseWindowSize(size);
        if (!parsed)
            throw std::invalid_argument(std::string("ADDON_WINDOW_SIZE='") + size +
                                        "' is not a window size like 540x960 (each side 64 to 16384)");
        settings.window = *parsed;
    }
    if (const char* report = std::getenv("ADDON_UI_REPORT"); report && *report)
        settings.uiReportFile = report;
    return settings;
}

}  // namespace desktop
