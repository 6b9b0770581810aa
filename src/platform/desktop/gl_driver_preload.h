// GlDriverPreload: loads the OpenGL libraries that the window's renderer is about to load (GLVND's
// libGL, Mesa's GLX library behind it and Mesa's driver, with the LLVM it links) on a thread of its
// own while SDL's video starts, which takes no library of its own then. The renderer's own loads then
// find them loaded. Mapping the driver and running its libraries' initializers is the largest single
// step of opening a window under Mesa (about 30 ms of the start on this machine's software rasterizer).
// It only loads libraries, never calls into them or unloads them; what it cannot find, it skips,
// and SDL loads what it needs as it would have.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace desktop {

// What the program's environment says about the window about to open (empty: not set).
struct GlEnvironment {
    std::string videoDriver;     // SDL_VIDEODRIVER, or the driver SdlVideo asks SDL for
    std::string display;         // DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string renderDriver;    // SDL_RENDER_DRIVER
    std::string driversPath;     // LIBGL_DRIVERS_PATH: where Mesa looks for its drivers instead

    static GlEnvironment FromProcess(const std::string& videoDriver);
};

// The libraries to load, in order: the dispatcher, then the vendor library, whose folder's "dri"
// holds the driver (or the first folder of driversDir when that is set). Mesa ships its drivers as
// one library under the name of each device, the software rasterizer's among them, so loading that
// name loads the library that a device's name would. Where another vendor's GLX library lies beside
// the dispatcher (otherVendors), GLVND may pick it for the display: then nothing after the dispatcher
// is loaded, rather than Mesa's driver for nothing. Empty when the window would not draw with Mesa's
// GLX: another video driver than X11, or a renderer that is not OpenGL's.
struct GlLibraries {
    std::vector<std::string> libraries;
    std::string driversDir;
    std::string driver = "swrast_dri.so";
    std::vector<std::string> otherVendors = {"libGLX_nvidia.so.0"};

    bool Empty() const { return libraries.empty(); }
    static GlLibraries For(const GlEnvironment& environment);
};

class GlDriverPreload {
public:
    // Starts loading at once, unless there is nothing to load.
    explicit GlDriverPreload(GlLibraries libraries);
    // Waits for the loads to end.
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    // How many of the libraries (the driver included) are loaded; after the loads end.
    int Loaded();

private:
    static int Load(const GlLibraries& libraries);

    std::thread thread_;
    int loaded_ = 0;
};

}  // namespace desktop
