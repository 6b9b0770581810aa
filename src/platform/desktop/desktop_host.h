// DesktopHost: the app as a user runs it: a window shaped like a portrait phone, drawn with SDL2 at
// the display's refresh rate on the real clock; mouse and touch taps, the wheel and drags; keys and
// game controllers moving and using the focus ring (Escape, the platform's back key and a
// controller's B as the back key); minimising or losing focus pauses the app; the click
// through SDL2_mixer; the sandbox ads and the store's rating card drawn over the app. With a scenario
// file it runs that scenario in the window on the virtual clock instead, and `screenshot` saves what
// the window shows. Real parts only: nothing here stands in for a platform service.
#pragma once

#include <memory>

#include "platform/desktop/desktop_settings.h"
#include "platform/headless/headless_host.h"
#include "platform/host/app_instance.h"

namespace desktop {

class DesktopHost {
public:
    DesktopHost(headless::HeadlessOptions options, DesktopSettings settings, host::AppCatalogue catalogue);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Until the window is closed; 0, or 1 after one clear message on stderr.
    int Run();
    // Runs options.scenarioFile in the window; the scenario runner's exit code.
    int RunScenario();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    headless::HeadlessOptions options_;
    DesktopSettings settings_;
    host::AppCatalogue catalogue_;
};

// The host entry points main() calls: the window (or, with options.scenarioFile, a scenario in it),
// with settings from the environment (desktop_settings.h) or given.
int RunDesktop(const headless::HeadlessOptions& options, const host::AppCatalogue& catalogue);
int RunDesktop(const headless::HeadlessOptions& options, const DesktopSettings& settings,
               const host::AppCatalogue& catalogue);

}  // namespace desktop
