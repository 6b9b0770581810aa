/*
 * Works out from the environment whether the coming window would draw through Mesa's GLX, and if
 * so maps those libraries in the background. FromProcess takes the snapshot, For turns it into a
 * list, and the constructor runs Load over that list on thread_. The thread hands back one number,
 * loaded_, which has no lock: it may be read only after a join, as Loaded does.
 */
#include "platform/desktop/gl_driver_preload.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace desktop {

namespace {

// A variable set to nothing reads the same as one that is not set.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The folder a loaded library was loaded from; empty when the loader cannot tell.
std::string Folder(void* library) {
    // The loader writes the path without being told the buffer's size, hence PATH_MAX.
    char origin[PATH_MAX] = {};
    if (::dlinfo(library, RTLD_DI_ORIGIN, origin) != 0) return {};
    return origin;
}

}  // namespace

GlEnvironment GlEnvironment::FromProcess(const std::string& videoDriver) {
    GlEnvironment environment;
    environment.videoDriver = videoDriver.empty() ? Variable("SDL_VIDEODRIVER") : videoDriver;
    environment.display = Variable("DISPLAY");
    environment.waylandDisplay = Variable("WAYLAND_DISPLAY");
    environment.renderDriver = Variable("SDL_RENDER_DRIVER");
    environment.driversPath = Variable("LIBGL_DRIVERS_PATH");
    return environment;
}

GlLibraries GlLibraries::For(const GlEnvironment& environment) {
    GlLibraries none;
    // With no driver named, DISPLAY alone means X11; with WAYLAND_DISPLAY set as well, nothing is
    // preloaded.
    const bool x11 = environment.videoDriver == "x11" ||
                     (environment.videoDriver.empty() && !environment.display.empty() &&
                      environment.waylandDisplay.empty());
    if (!x11) return none;
    // SdlWindow asks for OpenGL ES 2 first and falls back to desktop OpenGL; both come through GLX.
    if (!environment.renderDriver.empty() && environment.renderDriver != "opengles2" &&
        environment.renderDriver != "opengl")
        return none;
    GlLibraries libraries;
    libraries.libraries = {"libGL.so.1", "libGLX_mesa.so.0"};
    // "/a:/b" gives "/a"; without a colon, find returns npos and the whole string is kept.
    libraries.driversDir = environment.driversPath.substr(0, environment.driversPath.find(':'));
    return libraries;
}

GlDriverPreload::GlDriverPreload(GlLibraries libraries) {
    if (libraries.Empty()) return;
    // The thread owns its list, since the parameter ends with the constructor. It starts in the
    // body, after loaded_ has got its initial 0.
    thread_ = std::thread([this, libraries = std::move(libraries)] { loaded_ = Load(libraries); });
}

GlDriverPreload::~GlDriverPreload() {
    if (thread_.joinable()) thread_.join();
}

int GlDriverPreload::Loaded() {
    if (thread_.joinable()) thread_.join();
    return loaded_;
}

int GlDriverPreload::Load(const GlLibraries& libraries) {
    // Never closed: the renderer keeps them for as long as the window lives, and Mesa its driver
    // for the process's life.
    int loaded = 0;
    void* library = nullptr;
    for (const auto& name : libraries.libraries) {
        library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) return loaded;
        ++loaded;
        // The first library's folder decides whether to go on; an unknown folder counts as holding
        // another vendor.
        if (loaded == 1) {
            const std::string folder = Folder(library);
            for (const auto& other : libraries.otherVendors)
                if (folder.empty() || ::access((folder + "/" + other).c_str(), F_OK) == 0) return loaded;
        }
    }
    std::string dir = libraries.driversDir;
    if (dir.empty()) {
        // library is now the last one opened, and not null, as the constructor starts no thread
        // for an empty list.
        const std::string folder = Folder(library);
        if (folder.empty()) return loaded;
        dir = folder + "/dri";
    }
    const std::string driver = dir + "/" + libraries.driver;
    if (::access(driver.c_str(), R_OK) != 0) return loaded;
    if (::dlopen(driver.c_str(), RTLD_NOW | RTLD_LOCAL)) ++loaded;
    return loaded;
}

}  // namespace desktop
