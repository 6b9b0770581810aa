/*
 * Checks that the saving pop-up opens over the install page, stays through a queued back press,
 * and goes away once the window manager hides it.
 */
#include "ui/screens/saving/saving_screen_controller.h"

#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "ui/framework/app_screens.h"

namespace {

TEST(SavingPopUp, CoversTheInstallPageAndStaysUntilTheWindowManagerHidesIt) {
    frameworktest::AppScreens app;
    app.Start();
    app.world.windows->ShowInstallModScreen(0);
    app.saving.controller->ShowScreen(true);
    EXPECT_EQ(app.saving.controller->currentView, app.saving.view);
    EXPECT_TRUE(app.saving.On());
    EXPECT_TRUE(app.install.On()) << "the install page stays on beneath it";

    app.world.scene.GetInput().QueueBack();
    // The queued back press needs frames to be processed, so checking without running them would
    // prove nothing.
    app.world.RunFrames(120);
    EXPECT_TRUE(app.saving.On()) << "nothing the user does closes it";

    app.world.windows->HideSavingPopup();
    EXPECT_FALSE(app.saving.On());
}

}  // namespace
