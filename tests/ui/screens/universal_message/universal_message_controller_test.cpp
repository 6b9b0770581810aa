/*
 * Exercises the message pop-up through the window manager, its controller and its button. The
 * fixture starts the app, then each test shows a message and checks the text, the click count, the
 * page record and how many listeners the button holds.
 */
#include "ui/screens/universal_message/universal_message_controller.h"

#include <gtest/gtest.h>

#include "ui/framework/app_screens.h"

namespace {

struct MessagePopUp : ::testing::Test, frameworktest::AppScreens {
    // Base classes are built before members, so the view can already be read here, although
    // Start() runs later in the constructor body.
    engine::Button& yes = *message.view->yesButton;
    MessagePopUp() { Start(); }
};

TEST_F(MessagePopUp, ButtonPlaysTheClickAndHidesThePopUpAndNothingElse) {
    world.windows->ShowUniversalMessage("msg_not_installed");
    EXPECT_EQ(yes.onClick.RuntimeListenerCount(), 1u);
    yes.onClick.Invoke();
    EXPECT_EQ(world.Clicks(), 1u);
    EXPECT_FALSE(message.On());
    EXPECT_EQ(yes.onClick.RuntimeListenerCount(), 0u) << "listeners live only while it is on";
    EXPECT_TRUE(menu.On());
    EXPECT_EQ(Record(), (std::vector<UIPage*>{menu.page}));
    EXPECT_EQ(world.scene.Dispatcher().Pending(), 0u);
}

TEST_F(MessagePopUp, ASecondMessageWhileShowingReplacesTheText) {
    world.windows->ShowUniversalMessage("msg_not_installed");
    message.controller->SetMessage("Another text");
    EXPECT_EQ(message.view->messageText->Text(), "Another text");
    world.windows->ShowUniversalMessage("versions_1");
    EXPECT_EQ(message.view->messageText->Text(), "Versions 1.19 and up");
    EXPECT_TRUE(message.On());
    // Two shows without a hide between them still leave one listener, so a tap is handled once.
    EXPECT_EQ(yes.onClick.RuntimeListenerCount(), 1u);
}

}  // namespace
