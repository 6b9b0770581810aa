/*
 * Drives coroutine routines frame by frame on a virtual clock and checks in which frame each kind
 * of wait resumes. Routines run as jobs of the scene or as routines of a component, and the tests
 * show how each of these ends: by finishing, by Kill, by switching off or destroying the
 * component, or by an exception. A routine takes its first step inside the call that starts it, so
 * many of the expected counts include one step before any frame has run.
 */
#include "platform/engine/routine_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace engine {
namespace {

// Members are destroyed in reverse order, so the scene goes before the clock it was given. The
// scene is already started when a test body begins, so a component added to an active object is
// enabled straight away.
struct RoutineFixture : ::testing::Test {
    std::vector<std::string> events;
    VirtualClock clock{1.0 / 60.0};
    Scene scene{clock};
    GameObject& root = scene.CreateRoot("root");

    void SetUp() override { scene.Start(); }
    // Runs frames until `done` or a limit; returns the index of the frame that made it true.
    template <class F>
    int FramesUntil(F done, int limit = 1000) {
        // The index counts from this call, not from the start of the scene; -1 means the limit ran
        // out first.
        for (int i = 0; i < limit; ++i) {
            scene.RunFrame();
            if (done()) return i;
        }
        return -1;
    }
};

// Both references are kept across the wait, so the double and the clock must outlive the job.
// Callers start the double at -1, which no clock time here can equal.
Routine WaitThenMark(double seconds, double& resumedAt, const Clock& clock) {
    co_await WaitSeconds(seconds);
    resumedAt = clock.Time();
}

TEST_F(RoutineFixture, HalfSecondWaitResumesOnTheFirstFrameWhoseTimeReachesIt) {
    double resumedAt = -1;
    scene.Jobs().Run(WaitThenMark(0.5, resumedAt, clock));
    int frame = FramesUntil([&] { return resumedAt >= 0; });
    EXPECT_EQ(frame, 30) << "frame 30 starts at 30/60 s";
    EXPECT_NEAR(resumedAt, 0.5, 1e-9);
}

TEST_F(RoutineFixture, ZeroWaitResumesOnALaterFrame) {
    struct Starter : Component {
        double* resumedAt;
        std::uint64_t startFrame = 0;
        void OnFrame() override {
            if (startFrame) return;
            startFrame = GetScene().FrameCount();
            RunJob(WaitThenMark(0, *resumedAt, GetScene().Time()));
        }
    };
    double resumedAt = -1;
    auto& starter = root.AddComponent<Starter>();
    starter.resumedAt = &resumedAt;
    scene.RunFrame();
    EXPECT_LT(resumedAt, 0) << "a zero wait never resumes in the frame it began";
    scene.RunFrame();
    // The clock has already moved on when RunFrame returns, so the time the frame ran at is one
    // step back.
    EXPECT_NEAR(resumedAt, clock.Time() - clock.Step(), 1e-9);
}

TEST_F(RoutineFixture, EndOfFrameResumesInTheSameFrameAfterEveryFrameHooks) {
    struct Hooks : Component {
        std::vector<std::string>* events;
        void OnFrame() override { events->push_back("frame " + std::to_string(GetScene().FrameCount())); }
    };
    // What the routine needs comes in as parameters, which are kept in the coroutine's own state.
    // Captures would stay in the lambda object and be lost with it.
    auto routine = [](std::vector<std::string>& out, Scene& s) -> Routine {
        out.push_back("start " + std::to_string(s.FrameCount()));
        co_await EndOfFrame();
        out.push_back("end of frame " + std::to_string(s.FrameCount()));
        co_await NextFrame();
        out.push_back("next frame " + std::to_string(s.FrameCount()));
    };
    auto& hooks = root.AddComponent<Hooks>();
    hooks.events = &events;
    scene.RunFrame();  // frame 0: first-frame step
    // Started between frames, when the count already stands at 1, so "start 1" is logged before
    // the hook's "frame 1".
    scene.Jobs().Run(routine(events, scene));
    scene.RunFrame();
    scene.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"frame 0", "start 1", "frame 1", "end of frame 1", "frame 2",
                                                "next frame 2"}));
}

TEST_F(RoutineFixture, KilledJobNeverRunsAnotherStep) {
    int steps = 0;
    auto counting = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    auto job = scene.Jobs().Make(counting(steps));
    EXPECT_EQ(steps, 0) << "a made job waits for Start";
    scene.Jobs().Start(job);
    EXPECT_EQ(steps, 1);
    scene.RunFrame();
    EXPECT_TRUE(job.IsRunning());
    scene.Jobs().Kill(job);
    EXPECT_FALSE(job.IsRunning());
    for (int i = 0; i < 5; ++i) scene.RunFrame();
    // One step came from Start and one from the single frame before the kill; the five later
    // frames add none.
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineFixture, AJobKilledDuringItsOwnStepStopsThere) {
    int steps = 0;
    JobHandle job;
    auto selfKilling = [](int& n, JobScheduler& jobs, JobHandle& self) -> Routine {
        ++n;
        // Kill cannot interrupt code that is running: the step goes on to the next co_await and is
        // not resumed from there, so the second increment is not reached.
        jobs.Kill(self);
        co_await NextFrame();
        ++n;
    };
    // The routine refers to the handle that this line is still assigning. That works because a
    // made job runs nothing until Start, when the handle has been filled in.
    job = scene.Jobs().Make(selfKilling(steps, scene.Jobs(), job));
    scene.Jobs().Start(job);
    scene.RunFrame();
    scene.RunFrame();
    EXPECT_EQ(steps, 1);
}

// A component whose routine writes into the component itself: asan proves nothing touches it once
// it is gone.
class Ticker : public Component {
public:
    int ticks = 0;
    int* external = nullptr;
    // Tick runs up to its first wait inside this call, so the external pointer must be set before
    // the component is enabled.
    void OnEnable() override { StartRoutine(Tick()); }
    Routine Tick() {
        for (;;) {
            ++ticks;
            ++*external;
            co_await NextFrame();
        }
    }
};

TEST_F(RoutineFixture, ComponentRoutineStopsWhenItsObjectIsSwitchedOffOrDestroyed) {
    int external = 0;
    // Added switched off, so that the pointer can be set before OnEnable runs.
    auto& child = root.AddChild("child", false);
    auto& ticker = child.AddComponent<Ticker>();
    ticker.external = &external;
    child.SetActive(true);
    scene.RunFrame();
    scene.RunFrame();
    // One tick inside SetActive and one in each of the two frames.
    EXPECT_EQ(external, 3);
    child.SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(external, 3) << "switched off: the routine ended";
    child.SetActive(true);  // OnEnable starts a fresh one
    EXPECT_EQ(external, 4);
    scene.Destroy(child);
    for (int i = 0; i < 3; ++i) scene.RunFrame();
    EXPECT_EQ(external, 4);
}

TEST_F(RoutineFixture, JobOwnedByAComponentEndsWithItsDestructionNotItsSwitchOff) {
    int external = 0;
    struct Owner : Component {};
    auto& child = root.AddChild("child");
    auto& owner = child.AddComponent<Owner>();
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    // RunJob ties the job to the component's life, whereas StartRoutine in Ticker ties it to being
    // enabled. The count reaches 2 here from one step at the start and one in a frame with the
    // object switched off.
    owner.RunJob(loop(external));
    child.SetActive(false);
    scene.RunFrame();
    EXPECT_EQ(external, 2);
    scene.Destroy(child);
    scene.RunFrame();
    EXPECT_EQ(external, 2);
}

TEST_F(RoutineFixture, ChildRoutineRunsToItsEndBeforeTheParentGoesOn) {
    auto child = [](std::vector<std::string>& out) -> Routine {
        out.push_back("child begins");
        co_await WaitSeconds(0.1);
        out.push_back("child ends");
    };
    auto parent = [&](std::vector<std::string>& out) -> Routine {
        co_await child(out);
        out.push_back("parent goes on");
    };
    scene.Jobs().Run(parent(events));
    EXPECT_EQ(events, (std::vector<std::string>{"child begins"}));
    // The wait of 0.1 s takes about 6 frames of 1/60 s, so 20 are plenty. If the parent never went
    // on, the comparison below would fail.
    FramesUntil([&] { return events.size() == 3; }, 20);
    EXPECT_EQ(events, (std::vector<std::string>{"child begins", "child ends", "parent goes on"}));
}

TEST_F(RoutineFixture, OperationWaitResumesInTheFrameTheOperationIsDone) {
    struct Flag : AsyncOperation {
        bool done = false;
        bool IsDone() const override { return done; }
    };
    Flag flag;
    bool resumed = false;
    auto waiting = [](const Flag& f, bool& r) -> Routine {
        // The routine refers to the operation itself, so the flag must live as long as the wait.
        co_await f;
        r = true;
    };
    scene.Jobs().Run(waiting(flag, resumed));
    scene.RunFrame();
    EXPECT_FALSE(resumed);
    flag.done = true;
    scene.RunFrame();
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineFixture, ARoutineThatThrowsIsLoggedAndEnds) {
    auto throwing = []() -> Routine {
        // Waits first, so that the exception is thrown while a frame resumes the routine and not
        // inside Run.
        co_await NextFrame();
        throw std::runtime_error("bad step");
    };
    Log::Clear();
    scene.Jobs().Run(throwing(), "Thrower");
    scene.RunFrame();
    EXPECT_EQ(scene.Routines().Count(), 0u);
    auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Exception in routine 'Thrower': bad step");
}

}  // namespace
}  // namespace engine
