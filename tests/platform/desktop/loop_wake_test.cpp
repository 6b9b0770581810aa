#include "platform/desktop/loop_wake.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"

namespace desktop {
namespace {

class LoopWakeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    static int QueuedUserEvents() {
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
    }
};

// The window's loop asleep with nothing due: a post from another thread ends its wait. The wait's
// limit is far beyond the test's run; only a lost wake-up would reach it (and fail).
TEST_F(LoopWakeTest, APostFromAnotherThreadEndsTheLoopsWait) {
    LoopWake wake;
    ASSERT_TRUE(wake.Usable());
    engine::VirtualClock clock;
    engine::Scene scene(clock);
    scene.Dispatcher().SetWake([&wake] { wake.Wake(); });
    bool ran = false;
    std::thread poster([&] { scene.Dispatcher().Enqueue([&ran] { ran = true; }); });
    SDL_Event event{};
    const int got = SDL_WaitEventTimeout(&event, 60'000);
    poster.join();
    ASSERT_EQ(got, 1) << "the wait timed out";
    EXPECT_TRUE(wake.Heard(event));
    scene.Dispatcher().Drain();
    EXPECT_TRUE(ran);
    scene.Dispatcher().SetWake({});
}

TEST_F(LoopWakeTest, WakeUpsBeforeTheLoopHearsOneMakeOneEvent) {
    LoopWake wake;
    wake.Wake();
    wake.Wake();
    EXPECT_EQ(QueuedUserEvents(), 1);
    SDL_Event event{};
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_TRUE(wake.Heard(event));
    SDL_Event other{};
    other.type = SDL_USEREVENT + 100;
    EXPECT_FALSE(wake.Heard(other)) << "another user event is not the wake-up";
    wake.Wake();
    EXPECT_EQ(QueuedUserEvents(), 1) << "heard: the next wake-up makes a new event";
}

}  // namespace
}  // namespace desktop
