/*
 * Steps a runner through virtual frames and checks how it ends what it plays: by running out, by
 * an exception from user code, by a kill, or because a linked owner is gone. A test plays tweens
 * or sequences, advances the clock, then compares the recorded reads, writes and callbacks with
 * the expected frame or count. Errors are read back from the log, which is shared state and has to
 * be cleared before it is checked. The last tests cover callbacks that call into the runner
 * themselves, by playing more or by advancing it.
 */
#include "platform/tween/tween_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "tests/platform/tween/tween_test_support.h"

using engine::Log;
using engine::LogLevel;
using engine::tween::TweenHandle;
using tween_test::FirstFrameReaching;
using tween_test::FrameClock;
using tween_test::kFrame;
using tween_test::Property;

namespace {

// The fixture has the same name as the class under test, so the class has to be written with its
// namespace throughout. The clock keeps a reference to runner and advances it, so both must live
// equally long.
struct TweenRunner : ::testing::Test {
    engine::tween::TweenRunner runner;
    FrameClock clock{runner};

    void SetUp() override { Log::Clear(); }

    // Picks out the error lines in the order they were logged; lines of other levels do not
    // disturb the exact comparisons below.
    static std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const auto& line : Log::Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        return errors;
    }
};

}  // namespace

// Each case throws from a different kind of user code while an unrelated tween runs on the same
// runner. The runner must catch the exception, log one line naming the place, end what threw and
// go on stepping the rest.
TEST_F(TweenRunner, ExceptionFromUserCodeIsLoggedWithItsSourceAndEndsOnlyThatTween) {
    struct Case {
        const char* name;
        // Plays something that throws "boom" from one place; `calls` counts how often that place ran.
        std::function<void(engine::tween::TweenRunner&, int& calls)> play;
        std::string logged;
    } cases[] = {
        {"getter",
         [](engine::tween::TweenRunner& r, int& calls) {
             // calls refers to the int declared in the loop below, so the lambdas may still use it
             // when the runner runs them after play has returned.
             r.Play(engine::tween::To(
                 [&]() -> float {
                     ++calls;
                     throw std::runtime_error("boom");
                 },
                 [](float) {}, 1.0f, 1.0f));
         },
         "Tween error, tween ended: getter threw: boom"},
        {"setter",
         [](engine::tween::TweenRunner& r, int& calls) {
             r.Play(engine::tween::To([] { return 0.0f; },
                                      [&](float) {
                                          ++calls;
                                          throw std::runtime_error("boom");
                                      },
                                      1.0f, 1.0f));
         },
         "Tween error, tween ended: setter threw: boom"},
        {"completion",
         [](engine::tween::TweenRunner& r, int& calls) {
             // The short 0.1 s duration brings the completion well within the 1 s that the loop
             // runs.
             r.Play(engine::tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 0.1f).OnComplete([&] {
                 ++calls;
                 throw std::runtime_error("boom");
             }));
         },
         "Tween error, tween ended: completion callback threw: boom"},
        {"sequence callback",
         [](engine::tween::TweenRunner& r, int& calls) {
             auto sequence = r.CreateSequence();
             // The empty callback in front makes the throwing one the second item; the log numbers
             // items from 1, hence #2.
             sequence.AppendCallback([] {}).AppendCallback([&] {
                 ++calls;
                 throw std::runtime_error("boom");
             });
             sequence.AppendCallback([&] { calls += 100; });  // must never run after the failure
             sequence.Play();
         },
         "Tween error, sequence ended: item #2 callback threw: boom"},
        {"setter of a tween in a sequence",
         [](engine::tween::TweenRunner& r, int& calls) {
             auto sequence = r.CreateSequence();
             sequence.AppendCallback([] {});
             sequence.Append(engine::tween::To([] { return 0.0f; },
                                               [&](float) {
                                                   ++calls;
                                                   // An int carries no message text, so the log line
                                                   // says only that the exception was non-standard.
                                                   throw 42;
                                               },
                                               1.0f, 1.0f));
             sequence.AppendCallback([&] { calls += 100; });
             sequence.Play();
         },
         "Tween error, sequence ended: item #2 setter threw a non-standard exception"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        // A runner of its own per case keeps tweens left by one case from being stepped or counted
        // in the next.
        engine::tween::TweenRunner caseRunner;
        FrameClock caseClock{caseRunner};
        Property healthy{caseClock};
        int healthyDone = 0;
        // The healthy tween needs 0.5 s, so it is still under way when the other one throws and
        // must reach its end and complete regardless.
        caseRunner.Play(healthy.To(1, 0.5f).OnComplete([&] { ++healthyDone; }));
        int calls = 0;
        c.play(caseRunner, calls);

        // One second is many frames more than the first throw, so calls staying at 1 proves that
        // the failed tween or sequence was not stepped again. A later sequence item that ran would
        // make it 101.
        caseClock.RunUntil(1.0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Errors(), std::vector<std::string>{c.logged});
        EXPECT_EQ(healthy.value, 1.0f);
        EXPECT_EQ(healthyDone, 1);
        EXPECT_EQ(caseRunner.ActiveCount(), 0u);
    }
}

// Completing through a handle runs the remaining items inside Kill, outside Advance. The exception
// must stop there as well: it is logged and does not reach the caller of Kill.
TEST_F(TweenRunner, ExceptionDuringKillWithCompleteIsContainedToo) {
    auto sequence = runner.CreateSequence();
    sequence.Append(engine::tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f));
    sequence.AppendCallback([] { throw std::runtime_error("boom"); });
    TweenHandle handle = sequence.Play();
    // One frame starts the sequence but stays far from the callback due at 1 s, so the throw can
    // come only from the kill.
    clock.Frame();

    EXPECT_NO_THROW(handle.Kill(true));
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Tween error, sequence ended: item #2 callback threw: boom"});
    EXPECT_FALSE(handle.IsActive());
}

// The link must not keep the owner alive, otherwise resetting the test's pointer would change
// nothing. Once the owner is gone, neither the setter nor the completion may run.
TEST_F(TweenRunner, TweenWhoseOwnerIsGoneEndsSilently) {
    Property property{clock};
    int completed = 0;
    auto owner = std::make_shared<int>(0);
    TweenHandle handle = runner.Play(property.To(1, 1.0f).SetLink(owner).OnComplete([&] { ++completed; }));
    clock.RunUntil(0.5);
    const std::size_t writes = property.writes.size();
    // Without a write before the reset, the unchanged count below would prove nothing.
    ASSERT_GT(writes, 0u);

    owner.reset();
    // No frame has passed since the reset: the handle and the count look at the owner when asked,
    // not just while advancing.
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(runner.ActiveCount(), 0u);
    handle.Kill(true);  // an owner that is gone is never touched, not even to complete
    clock.RunUntil(2.0);
    EXPECT_EQ(property.writes.size(), writes);
    EXPECT_EQ(completed, 0);
}

// The owner must be checked between items as well as between frames. In the second case the
// callback at 0.5 s drops it, and the items due at that same moment must be skipped.
TEST_F(TweenRunner, SequenceWhoseOwnerIsGoneEndsSilentlyEvenWithinAFrame) {
    struct Case {
        const char* name;
        bool dropOwnerInCallback;
    } cases[] = {
        {"owner gone between frames", false},
        {"owner dropped by the sequence's own callback", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::tween::TweenRunner caseRunner;
        FrameClock caseClock{caseRunner};
        Property first{caseClock}, second{caseClock};
        auto owner = std::make_shared<int>(0);
        int callbacks = 0;
        auto sequence = caseRunner.CreateSequence();
        sequence.SetLink(owner);
        sequence.Append(first.To(1, 0.5f));
        sequence.AppendCallback([&] {
            ++callbacks;
            if (c.dropOwnerInCallback) owner.reset();
        });
        // Both due in the very frame of the callback above.
        sequence.AppendCallback([&] { ++callbacks; });
        sequence.Join(second.To(1, 0.5f));
        TweenHandle handle = sequence.Play();
        caseClock.RunUntil(0.25);
        if (!c.dropOwnerInCallback) {
            owner.reset();
            handle.Kill(true);  // completing would touch what the owner held: it ends silently instead
        }
        caseClock.RunUntil(2.0);

        // In the first case the owner goes at 0.25 s, before the callback at 0.5 s, so the count
        // is 0. In the second the dropping callback itself has run, which gives 1.
        EXPECT_EQ(callbacks, c.dropOwnerInCallback ? 1 : 0);
        // No read means that the second tween was not even started, which is stricter than finding
        // no write.
        EXPECT_TRUE(second.readFrames.empty());
        EXPECT_TRUE(second.writes.empty());
        EXPECT_EQ(caseRunner.ActiveCount(), 0u);
    }
}

// Here the sequence has not been stepped at all: its callback is due at 0 s, but the owner goes
// first, so neither the kill nor the next frame may run it.
TEST_F(TweenRunner, KillWithCompleteOfASequenceWhoseOwnerIsGoneRunsNothing) {
    auto owner = std::make_shared<int>(0);
    int callbacks = 0;
    auto sequence = runner.CreateSequence();
    sequence.SetLink(owner).AppendCallback([&] { ++callbacks; });
    TweenHandle handle = sequence.Play();
    owner.reset();
    handle.Kill(true);
    clock.Frame();
    EXPECT_EQ(callbacks, 0);
}

// The owner can vanish between the last write and the completion that follows in the same step, so
// the link has to be looked at again after the setter returns.
TEST_F(TweenRunner, OwnerDroppedByTheLastSetterCallSkipsTheCompletion) {
    struct Case {
        const char* name;
        bool inLinkedSequence;
    } cases[] = {
        {"tween linked to the owner", false},
        {"tween in a sequence linked to the owner", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::tween::TweenRunner caseRunner;
        auto owner = std::make_shared<int>(0);
        int completed = 0;
        auto tween = engine::tween::To([] { return 0.0f; },
                                       [&](float v) {
                                           // The last step passes exactly 1.0, so the comparison
                                           // is met on that call.
                                           if (v == 1.0f) owner.reset();
                                       },
                                       1.0f, 0.5f)
                         .OnComplete([&] { ++completed; });
        if (c.inLinkedSequence) {
            auto sequence = caseRunner.CreateSequence();
            // The tween has no link of its own here; the sequence's link alone must hold back both
            // the tween's completion and the callback appended after it.
            sequence.SetLink(owner).Append(std::move(tween)).AppendCallback([&] { ++completed; });
            sequence.Play();
        } else {
            caseRunner.Play(std::move(tween).SetLink(owner));
        }
        // A single step of 1 s overshoots the 0.5 s duration, so the last write and everything due
        // after it fall into one Advance.
        caseRunner.Advance(1.0f);
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(completed, 0);
    }
}

// A link on one tween ends that tween alone. Its place in the sequence stays reserved, so later
// items keep their times.
TEST_F(TweenRunner, TweenInASequenceWhoseOwnerIsGoneStopsWhileTheSequenceKeepsItsTime) {
    Property linked{clock}, other{clock};
    auto owner = std::make_shared<int>(0);
    int callbackFrame = 0;
    auto sequence = runner.CreateSequence();
    sequence.Append(linked.To(1, 1.0f).SetLink(owner)).Join(other.To(1, 0.5f));
    sequence.AppendCallback([&] { callbackFrame = clock.frames; });
    sequence.Play();
    clock.RunUntil(0.25);
    owner.reset();
    const std::size_t writes = linked.writes.size();
    clock.RunUntil(2.0);

    EXPECT_EQ(linked.writes.size(), writes);
    EXPECT_EQ(other.value, 1.0f);
    // The linked tween stopped at about 0.25 s and the other ended at 0.5 s, yet the callback
    // waits for the full 1 s of the linked one: frame 60, not frame 30.
    EXPECT_EQ(callbackFrame, FirstFrameReaching(1.0));
}

// A sequence counts as one entry however many tweens it holds. After 0.5 s the single tween is
// done while the sequence, 0.25 s plus 0.75 s long, remains until 1 s.
TEST_F(TweenRunner, ActiveCountHoldsPlayedTweensAndSequencesUntilTheyEnd) {
    Property a{clock}, b{clock}, c{clock};
    runner.Play(a.To(1, 0.5f));
    auto sequence = runner.CreateSequence();
    sequence.Append(b.To(1, 0.25f)).Append(c.To(1, 0.75f));
    EXPECT_EQ(runner.ActiveCount(), 1u);  // a sequence counts once it is played
    sequence.Play();
    EXPECT_EQ(runner.ActiveCount(), 2u);
    clock.RunUntil(0.5);
    EXPECT_EQ(runner.ActiveCount(), 1u);
    clock.RunUntil(1.0);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

// Unlike a kill with completion, this jumps to no end value and runs no callback; the write totals
// taken after one frame must stay as they are.
TEST_F(TweenRunner, KillAllEndsEverythingSilently) {
    Property a{clock}, b{clock};
    int callbacks = 0;
    runner.Play(a.To(1, 0.5f).OnComplete([&] { ++callbacks; }));
    auto sequence = runner.CreateSequence();
    sequence.Append(b.To(1, 0.5f)).AppendCallback([&] { ++callbacks; });
    TweenHandle handle = sequence.Play();
    clock.Frame();
    const std::size_t writes = a.writes.size() + b.writes.size();

    runner.KillAll();
    EXPECT_EQ(runner.ActiveCount(), 0u);
    EXPECT_FALSE(handle.IsActive());
    clock.RunUntil(1.0);
    EXPECT_EQ(a.writes.size() + b.writes.size(), writes);
    EXPECT_EQ(callbacks, 0);
}

// What a callback plays must wait for the next Advance, and adding it must not keep the running
// frame from reaching the entries already there.
TEST_F(TweenRunner, PlayedFromACallbackStartsWithTheNextAdvance) {
    // The tweens made from these elements keep pointers to them, so the vector must not grow or
    // move once they are played. All copies refer to the same clock.
    std::vector<Property> later(8, Property{clock});
    auto sequence = runner.CreateSequence();
    sequence.AppendCallback([&] {
        for (auto& p : later) runner.Play(p.To(1, 0.5f));
    });
    sequence.Play();
    // Played after the one whose callback plays more, so that the frame still has to reach it.
    int secondRan = 0;
    auto second = runner.CreateSequence();
    second.AppendCallback([&] { secondRan = clock.frames; });
    second.Play();

    clock.Frame();
    EXPECT_EQ(secondRan, 1);
    for (const auto& p : later) EXPECT_TRUE(p.readFrames.empty());
    // Both sequences ended in the first frame, so the count is exactly the eight new tweens, which
    // have not yet read their start values.
    EXPECT_EQ(runner.ActiveCount(), later.size());
    clock.Frame();
    for (const auto& p : later) EXPECT_EQ(p.readFrames, std::vector<int>{2});
}

// A nested Advance would step entries while they are being stepped. It is refused with one error
// that also ends the calling sequence, so the callback behind it does not run.
TEST_F(TweenRunner, AdvanceFromInsideACallbackIsRefusedAndLogged) {
    int afterwards = 0;
    auto sequence = runner.CreateSequence();
    sequence.AppendCallback([&] { runner.Advance(kFrame); }).AppendCallback([&] { ++afterwards; });
    sequence.Play();
    clock.Frame();

    // An assertion that stops the test is needed because the next line reads the first element.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("called from inside a tween callback"), std::string::npos);
    EXPECT_EQ(afterwards, 0);
    Property next{clock};  // the runner still steps what is played afterwards
    // A duration of zero finishes on the first step, so one frame is enough to show that the
    // runner still works.
    runner.Play(next.To(1, 0.0f));
    clock.Frame();
    EXPECT_EQ(next.value, 1.0f);
}
