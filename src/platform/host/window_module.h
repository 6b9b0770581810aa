// WindowModule: opens the window through the module that holds the desktop host (built beside the
// program; see window_module.cpp), loaded only when a window is asked for. The program exports its
// own symbols, which the module uses; the module exports one entry point.
#pragma once

#include <string>

#include "platform/headless/headless_host.h"
#include "platform/host/app_instance.h"

extern "C" {
// The module's entry: desktop::RunDesktop with the settings from the environment.
using AddonInstallerRunWindow = int (*)(const headless::HeadlessOptions*, const host::AppCatalogue*);
}

namespace host {

inline constexpr const char* kWindowEntry = "addon_installer_run_window";

// Loads the module at `path` and runs the window (or a scenario in it); its exit code, or 2 after one
// line on stderr when the module cannot be loaded.
int RunWindowModule(const std::string& path, const headless::HeadlessOptions& options,
                    const AppCatalogue& catalogue);

}  // namespace host
