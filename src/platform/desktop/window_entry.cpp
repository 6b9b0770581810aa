// The entry point of the window's module (addon-installer-window.so): the desktop host and the window
// and text libraries it links are loaded by the program only when it opens a window, so that the command
// line and the headless host never load or relocate them. Everything else it uses is the program's own.
#include "platform/desktop/desktop_host.h"
#include "platform/host/window_module.h"

extern "C" int addon_installer_run_window(const headless::HeadlessOptions* options,
                                          const host::AppCatalogue* catalogue) {
    return desktop::RunDesktop(*options, *catalogue);
}
