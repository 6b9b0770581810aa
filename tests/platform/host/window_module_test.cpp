#include "platform/host/window_module.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

// A window that cannot be opened because its module is missing or is not the window's module is one
// line naming the cause, and exit status 2, before anything of the app is made.
TEST(WindowModule, AModuleThatIsMissingOrHasNoEntryIsOneLineAndStatusTwo) {
    testsupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string path;
        const char* says;
    } cases[] = {
        {"missing", folder.Join("addon-installer-window.so"), "cannot open the window: "},
        // A real shared object, but not ours: it has no entry point of the window.
        {"another library", "libm.so.6", "has no addon_installer_run_window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool appMade = false;
        testing::internal::CaptureStderr();
        const int status =
            host::RunWindowModule(c.path, {}, [&](layout::ComponentRegistry&) { appMade = true; });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_FALSE(appMade);
    }
}

}  // namespace
