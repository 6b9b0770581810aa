#include "platform/desktop/window_screen.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

// The app is loaded while the window is still being made: a screen asked before the window is
// attached answers zero rather than reading a window that is not there.
TEST(WindowScreen, MeasuresNothingBeforeAWindowIsAttached) {
    WindowScreen screen(1080, 1920);
    EXPECT_EQ(screen.Width(), 0);
    EXPECT_EQ(screen.Height(), 0);
    EXPECT_EQ(screen.Dpi(), 0);
    EXPECT_EQ(screen.SafeArea().width, 0);
}

}  // namespace
}  // namespace desktop
