// ProgramFiles: where the program's own read-only files lie, found from where the program itself is,
// so that it runs from its build folder and from any install prefix alike. It only looks; it never
// creates or changes a file.
#pragma once

#include <string>

namespace platform {

struct ProgramFiles {
    // The asset folder (layout, strings, images, sounds, the demo, the packs under addons/).
    std::string assetsDir;
    // The companion plugin's jar.
    std::string pluginJar;
    // The module that holds the window (the desktop host), loaded only when a window opens.
    std::string windowModule;

    // A build folder holds assets/, mcplugin.jar and the window's module beside the program; an install
    // holds the first two in <prefix>/share/addon-installer and the module in <prefix>/lib/addon-installer
    // beside <prefix>/bin. Where neither is found, the install's paths,
    // so that what is missing is named as a user would expect it.
    static ProgramFiles Find(const std::string& programDir);
    // The folder of the running program (/proc/self/exe); "." when it cannot be read.
    static std::string ProgramDir();
};

}  // namespace platform
