/*
 * Opens a shared module, looks up its one entry point and runs it with the caller's options and
 * catalogue; when either step fails it prints one line and returns 2.
 */
#include "platform/host/window_module.h"

#include <dlfcn.h>

#include <iostream>

namespace host {

int RunWindowModule(const std::string& path, const headless::HeadlessOptions& options,
                    const AppCatalogue& catalogue) {
    // Never closed: SDL's threads and the driver it loads stay until the process ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // Reading dlerror clears it, so it is read once and kept.
        const char* why = dlerror();
        std::cerr << "addon-installer: cannot open the window: " << (why ? why : path)
                  << " (--headless runs without it)\n";
        return 2;
    }
    auto run = reinterpret_cast<AddonInstallerRunWindow>(dlsym(module, kWindowEntry));
    if (run == nullptr) {
        std::cerr << "addon-installer: " << path << " has no " << kWindowEntry << "\n";
        return 2;
    }
    return run(&options, &catalogue);
}

}  // namespace host
