/*
 * Checks which environments get a list of Mesa libraries to load, and how far a preload goes when
 * something on its list is missing. The first test compares the list built from each environment;
 * the second hands hand-made lists to the preload and counts what it loaded. That one names the C
 * and maths libraries instead of graphics ones, so it needs no GL driver on the machine.
 */
#include "platform/desktop/gl_driver_preload.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <climits>

namespace desktop {
namespace {

TEST(GlLibraries, OnlyAnX11WindowDrawnWithOpenGlLoadsMesasLibraries) {
    struct Case {
        const char* name;
        // The rows fill this in order: video driver, X display, Wayland display, renderer, Mesa
        // driver path.
        GlEnvironment environment;
        bool loads;
        // Just the first entry of a colon-separated path is expected, so "/opt/dri:/usr/dri" gives
        // "/opt/dri".
        const char* driversDir;
    } cases[] = {
        {"x11 chosen", {"x11", "", "", "", ""}, true, ""},
        {"a display alone", {"", ":0", "", "", ""}, true, ""},
        {"both displays: SDL chooses", {"", ":0", "wayland-0", "", ""}, false, ""},
        {"wayland", {"wayland", ":0", "wayland-0", "", ""}, false, ""},
        {"dummy video", {"dummy", ":0", "", "", ""}, false, ""},
        {"no display", {"", "", "", "", ""}, false, ""},
        {"OpenGL ES 2 named", {"x11", ":0", "", "opengles2", ""}, true, ""},
        {"desktop OpenGL named", {"x11", ":0", "", "opengl", ""}, true, ""},
        {"software renderer named", {"x11", ":0", "", "software", ""}, false, ""},
        {"Mesa's drivers moved", {"x11", ":0", "", "", "/opt/dri:/usr/dri"}, true, "/opt/dri"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GlLibraries libraries = GlLibraries::For(c.environment);
        EXPECT_EQ(!libraries.Empty(), c.loads);
        if (!c.loads) continue;
        EXPECT_EQ(libraries.libraries, (std::vector<std::string>{"libGL.so.1", "libGLX_mesa.so.0"}));
        EXPECT_EQ(libraries.driversDir, c.driversDir);
    }
}

// The folder the C library was loaded from, where its maths library lies too.
std::string LibcFolder() {
    // RTLD_NOLOAD returns a handle only for a library already in the process, so the folder found
    // is that of the C library in use.
    void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    char origin[PATH_MAX] = {};
    if (!libc || dlinfo(libc, RTLD_DI_ORIGIN, origin) != 0) return {};
    return origin;
}

TEST(GlDriverPreload, LoadsUpToTheFirstLibraryMissingAndTheDriverWhereItLiesUnlessAnotherVendorMayServe) {
    const std::string folder = LibcFolder();
    ASSERT_FALSE(folder.empty());
    struct Case {
        const char* name;
        std::vector<std::string> libraries;
        std::string driversDir, driver;
        std::vector<std::string> otherVendors;
        // Libraries plus driver: two and one make 3 in the first row. A missing vendor library
        // leaves 1, as the driver is then not counted either.
        int loaded;
    } cases[] = {
        {"all there", {"libc.so.6", "libm.so.6"}, folder, "libm.so.6", {"libno-such-vendor.so.0"}, 3},
        {"no dri folder beside the vendor library", {"libc.so.6"}, "", "libm.so.6", {}, 1},
        {"no driver by that name", {"libc.so.6"}, folder, "no_such_dri.so", {}, 1},
        {"the vendor library missing", {"libc.so.6", "libno-such-vendor.so.0"}, folder, "libm.so.6", {}, 1},
        {"nothing loads", {"libno-such-dispatcher.so.1", "libc.so.6"}, folder, "libm.so.6", {}, 0},
        {"another vendor beside the dispatcher",
         {"libc.so.6", "libm.so.6"},
         folder,
         "libm.so.6",
         {"libm.so.6"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlDriverPreload preload(GlLibraries{c.libraries, c.driversDir, c.driver, c.otherVendors});
        EXPECT_EQ(preload.Loaded(), c.loaded);
    }
}

}  // namespace
}  // namespace desktop
