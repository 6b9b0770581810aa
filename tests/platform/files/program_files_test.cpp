/*
 * Checks how the paths of the assets folder, the plugin jar and the window module are worked out
 * from the folder the program runs in. Each case hands a folder to ProgramFiles::Find and compares
 * three paths, all under one temporary root.
 */
#include "platform/files/program_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ProgramFiles;

TEST(ProgramFiles, FindsItsFilesBesideItInABuildAndUnderShareAndLibWhenInstalled) {
    testsupport::TempFolder root;
    const std::string build = root.Join("build/release");
    const std::string prefix = root.Join("opt/app");
    // Only folders are made, never the jar or the window module, so Find has to name those two
    // whether or not they exist. The bare tree gets no assets in either place, which makes it fall
    // through to the installed layout: bare/bin gives bare/share and bare/lib.
    fs::create_directories(build + "/assets");
    fs::create_directories(prefix + "/bin");
    fs::create_directories(prefix + "/share/addon-installer");
    fs::create_directories(root.Join("bare/bin"));
    struct Case {
        const char* name;
        std::string programDir, assets, jar, window;
    } cases[] = {
        {"build folder", build, build + "/assets", build + "/mcplugin.jar",
         build + "/addon-installer-window.so"},
        {"installed", prefix + "/bin", prefix + "/share/addon-installer",
         prefix + "/share/addon-installer/mcplugin.jar",
         prefix + "/lib/addon-installer/addon-installer-window.so"},
        {"nothing there: the installed place is named", root.Join("bare/bin"),
         root.Join("bare/share/addon-installer"), root.Join("bare/share/addon-installer/mcplugin.jar"),
         root.Join("bare/lib/addon-installer/addon-installer-window.so")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramFiles files = ProgramFiles::Find(c.programDir);
        EXPECT_EQ(files.assetsDir, c.assets);
        EXPECT_EQ(files.pluginJar, c.jar);
        EXPECT_EQ(files.windowModule, c.window);
    }
}

}  // namespace
