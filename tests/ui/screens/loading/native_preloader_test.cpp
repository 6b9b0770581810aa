/*
 * Checks the spinning circle of the preloader by reading its angle after a known number of frames.
 * The turn starts with the object, runs at an even speed towards negative angles and loops;
 * switching the object off kills it and leaves the circle where it stands.
 */
#include "ui/screens/loading/native_preloader.h"

#include <gtest/gtest.h>

#include "platform/engine/widgets/rect_transform.h"
#include "ui/framework/framework_scene.h"

namespace {

using frameworktest::FrameworkScene;

// Quarter-second frames: the circle turns 45 degrees a frame, a full turn every 2 seconds.
struct Spinner : ::testing::Test {
    FrameworkScene world{0.25};
    engine::GameObject& object = world.canvas->AddChild("Preloader");
    engine::RectTransform& circle = object.AddChild("Circle").AddComponent<engine::RectTransform>();
    NativePreloader& preloader = object.AddComponent<NativePreloader>();

    Spinner() { preloader.loadingCircle = &circle; }
    float Z() const { return circle.LocalRotation().z; }
};

TEST_F(Spinner, TurnsLinearlyThroughAFullTurnAndLoopsFromTheStart) {
    world.Start();  // one frame
    EXPECT_NEAR(Z(), -45, 1e-3);
    world.RunFrames(3);
    EXPECT_NEAR(Z(), -180, 1e-3) << "linear: half the turn in half the time";
    // Ten frames in all make -450 degrees, one full turn and -90 of the next.
    world.RunFrames(6);
    EXPECT_NEAR(Z(), -90, 1e-3) << "the second loop starts again from 0 instead of going back";
    EXPECT_TRUE(preloader.loadinAnim.IsActive());
}

TEST_F(Spinner, DisablingStopsTheTurnWhereItIs) {
    world.Start();
    world.RunFrames(2);
    object.SetActive(false);
    EXPECT_FALSE(preloader.loadinAnim.IsActive());
    const float stoppedAt = Z();
    EXPECT_NEAR(stoppedAt, -135, 1e-3) << "killed without jumping to the end";
    // This turn is started and killed with no frame between, so the angle must stay at -135
    // through the frames that follow.
    object.SetActive(true);
    object.SetActive(false);
    world.RunFrames(4);
    EXPECT_FLOAT_EQ(Z(), stoppedAt);
}

}  // namespace
