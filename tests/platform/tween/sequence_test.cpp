/*
 * Plays sequences of tweens and callbacks frame by frame and checks in which frame each item
 * starts, writes its value or calls back. The clock advances the runner, a Property records the
 * frames in which it is read and written, and Record notes callbacks with their frame. A sequence
 * is built first, then handed to the runner by Play, and it moves only when the runner advances.
 * Later tests kill sequences from outside, from their own callback and from another sequence.
 */
#include "platform/tween/sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/tween/tween_runner.h"
#include "tests/platform/tween/tween_test_support.h"

using engine::tween::Ease;
using engine::tween::TweenHandle;
using engine::tween::TweenRunner;
using tween_test::FirstFrameReaching;
using tween_test::FrameClock;
using tween_test::kFrame;
using tween_test::Property;

namespace {

// Named after the unit so that the tests read Sequence.Behaviour.
struct Sequence : ::testing::Test {
    TweenRunner runner;
    // Declared after runner because it is built from it.
    FrameClock clock{runner};
    // Callback records: which one ran, in which frame.
    std::vector<std::pair<int, int>> calls;

    // The frame number is read when the callback runs, not when Record is called, so a recorded
    // pair shows the actual moment.
    std::function<void()> Record(int id) {
        return [this, id] { calls.emplace_back(id, clock.frames); };
    }
};

}  // namespace

TEST_F(Sequence, AppendJoinAppendStartsTheFirstTwoTogetherAndCallsBackWhenTheTotalReachesOneSecond) {
    Property a{clock}, b{clock}, c{clock};
    auto sequence = runner.CreateSequence();
    // On the timeline a covers 0 to 0.5, b 0 to 0.3 and c 0.5 to 1.0. The shorter b does not pull
    // c forward.
    sequence.Append(a.To(1, 0.5f)).Join(b.To(1, 0.3f)).Append(c.To(1, 0.5f));
    sequence.AppendCallback(Record(1)).AppendCallback(Record(2));
    sequence.Play();
    clock.RunUntil(2.0);

    EXPECT_EQ(a.readFrames, std::vector<int>{1});
    EXPECT_EQ(b.readFrames, std::vector<int>{1});
    // 0.3 has no exact float form, so the expected frame is worked out from the same rounded 0.3f
    // that the tween was given.
    EXPECT_EQ(b.LastWriteFrame(), FirstFrameReaching(0.3f));
    EXPECT_EQ(a.LastWriteFrame(), FirstFrameReaching(0.5));
    // c starts in the very frame in which a ends, not one frame later.
    EXPECT_EQ(c.readFrames, std::vector<int>{FirstFrameReaching(0.5)});
    EXPECT_EQ(c.FirstWriteFrame(), FirstFrameReaching(0.5));
    EXPECT_EQ(c.LastWriteFrame(), FirstFrameReaching(1.0));
    // 60 frames of 1/60 s: a float or per-item clock would drift by a frame here.
    ASSERT_EQ(FirstFrameReaching(1.0), 60);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 60}, {2, 60}}));
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_EQ(c.value, 1.0f);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(Sequence, JoinedTweenStartsWithTheItemAddedJustBeforeIt) {
    struct Item {
        char mode;  // 'A' append, 'J' join, 'C' append a callback
        float duration;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        // Expected start in seconds for each tween in the order added; callbacks have no entry. An
        // appended item starts at the latest end so far: after 0.25 with a joined 0.75 that is
        // 0.75, not 0.25.
        std::vector<double> tweenStarts;
    } cases[] = {
        {"join starts with the appended tween", {{'A', 0.5f}, {'J', 0.25f}}, {0, 0}},
        {"join starts with the second of two appends",
         {{'A', 0.25f}, {'A', 0.5f}, {'J', 0.25f}},
         {0, 0.25, 0.25}},
        {"append waits for a longer joined tween", {{'A', 0.25f}, {'J', 0.75f}, {'A', 0.25f}}, {0, 0, 0.75}},
        {"join on an empty sequence starts at once", {{'J', 0.25f}, {'A', 0.25f}}, {0, 0.25}},
        {"join after a callback starts with the callback", {{'A', 0.5f}, {'C', 0}, {'J', 0.25f}}, {0, 0.5}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh runner and clock for each case let the frame count start over, so the expected
        // frames can be computed from time 0.
        TweenRunner caseRunner;
        FrameClock caseClock{caseRunner};
        std::vector<Property> properties;
        // The tweens write into these objects, so they must not move. Without the reserve, a
        // growing vector would relocate properties that earlier tweens still refer to.
        properties.reserve(c.items.size());
        auto sequence = caseRunner.CreateSequence();
        for (const Item& item : c.items) {
            if (item.mode == 'C') {
                sequence.AppendCallback([] {});
                continue;
            }
            auto& property = properties.emplace_back(caseClock);
            if (item.mode == 'A') sequence.Append(property.To(1, item.duration));
            if (item.mode == 'J') sequence.Join(property.To(1, item.duration));
        }
        sequence.Play();
        caseClock.RunUntil(2.0);
        ASSERT_EQ(properties.size(), c.tweenStarts.size());
        for (std::size_t i = 0; i < properties.size(); ++i) {
            EXPECT_EQ(properties[i].readFrames, std::vector<int>{FirstFrameReaching(c.tweenStarts[i])})
                << "tween " << i;
        }
    }
}

TEST_F(Sequence, LeftoverTimeOfAFrameCarriesIntoTheNextItem) {
    Property a{clock}, b{clock};
    auto sequence = runner.CreateSequence();
    // Linear easing makes the value equal to the fraction of the duration that has passed, so the
    // leftover time can be read straight from it.
    sequence.Append(a.To(1, 0.5f).SetEase(Ease::Linear)).Append(b.To(1, 0.5f).SetEase(Ease::Linear));
    sequence.AppendCallback(Record(1));
    sequence.Play();

    for (int i = 0; i < 3; ++i) clock.Frame(0.2f);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_NEAR(b.value, 0.2f, 1e-5f);  // 0.1 s of the third frame went on into b
    clock.Frame(0.2f);
    // After four frames 0.8 s have passed, which puts b 0.3 s into its 0.5 s and so at 0.6.
    EXPECT_NEAR(b.value, 0.6f, 1e-5f);
    EXPECT_TRUE(calls.empty());
    clock.Frame(0.2f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 5}}));
}

TEST_F(Sequence, AppendedTweenReadsItsStartValueWhenItStarts) {
    Property shared{clock};
    auto sequence = runner.CreateSequence();
    sequence.Append(shared.To(10, 0.5f).SetEase(Ease::Linear))
        .Append(shared.To(20, 0.5f).SetEase(Ease::Linear));
    sequence.Play();
    clock.RunUntil(0.75);

    // Around 0.75 s the second tween is half done: starting from 10 it is near 15, while a start
    // value read at build time would give about 10.
    ASSERT_EQ(shared.readFrames.size(), 2u);
    EXPECT_EQ(shared.readFrames[1], FirstFrameReaching(0.5));
    // From 10, where the first tween left it, not from 0, where it was when the sequence was built.
    EXPECT_NEAR(shared.value, 10 + 10 * (clock.now - 0.5) / 0.5, 1e-3);
}

TEST_F(Sequence, EmptySequenceRunsItsCallbacksOnTheNextAdvanceNotInsidePlay) {
    auto sequence = runner.CreateSequence();
    sequence.AppendCallback(Record(1)).AppendCallback(Record(2));
    // Play only registers the sequence. The caller therefore holds the handle before any callback
    // can run, which callbacks that use the handle depend on.
    TweenHandle handle = sequence.Play();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(handle.IsActive());

    clock.Frame();
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}}));
    EXPECT_FALSE(handle.IsActive());
    clock.Frame();
    EXPECT_EQ(calls.size(), 2u);

    auto nothing = runner.CreateSequence();
    nothing.Play();
    // Even a sequence with no items counts as active until the next advance finishes it.
    EXPECT_EQ(runner.ActiveCount(), 1u);
    clock.Frame();
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(Sequence, LongFrameFinishesEverythingAndRunsEachCallbackOnce) {
    Property chained{clock}, joined{clock};
    int firstCompleted = 0;
    auto sequence = runner.CreateSequence();
    sequence.Append(chained.To(1, 0.5f).OnComplete([&] { ++firstCompleted; }));
    sequence.AppendCallback(Record(1));
    sequence.Append(chained.To(2, 0.5f)).Join(joined.To(3, 0.25f));
    sequence.AppendCallback(Record(2)).AppendCallback(Record(3));
    sequence.Play();

    // The 5 s frame covers the whole 1 s timeline, so everything has to be worked through in order
    // within a single advance.
    clock.Frame(5.0f);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(firstCompleted, 1);
    EXPECT_EQ(chained.value, 2.0f);
    EXPECT_EQ(joined.value, 3.0f);
    // The second tween on `chained` started from where the first one ended, within the same frame.
    ASSERT_EQ(chained.writes.size(), 2u);
    // Two writes in all, one final value for each tween: the first one's end value is written even
    // though the second follows in the same frame.
    EXPECT_EQ(chained.writes[0].value, 1.0f);
    EXPECT_EQ(runner.ActiveCount(), 0u);

    clock.Frame(5.0f);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(chained.writes.size(), 2u);
}

TEST_F(Sequence, KillWithoutCompleteStopsItWhereItIsAndNeverCallsBack) {
    Property a{clock};
    auto sequence = runner.CreateSequence();
    sequence.Append(a.To(1, 0.5f)).AppendCallback(Record(1));
    TweenHandle handle = sequence.Play();
    clock.RunUntil(0.25);
    // The value is remembered instead of computed, so the test does not depend on the default
    // easing.
    const float reached = a.value;
    const std::size_t writes = a.writes.size();

    handle.Kill();
    EXPECT_FALSE(handle.IsActive());
    clock.RunUntil(2.0);
    EXPECT_EQ(a.value, reached);
    EXPECT_EQ(a.writes.size(), writes);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

TEST_F(Sequence, KillWithCompleteRunsWhatIsLeftInOrderAtOnceThenNothingMore) {
    Property a{clock}, b{clock};
    auto sequence = runner.CreateSequence();
    sequence.Append(a.To(1, 0.5f)).AppendCallback(Record(1)).Append(b.To(2, 0.5f)).AppendCallback(Record(2));
    TweenHandle handle = sequence.Play();
    clock.RunUntil(0.25);

    // Unlike a plain Kill, this finishes the remaining items before it returns; the checks below
    // run with no further frame.
    handle.Kill(true);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.value, 2.0f);
    // b had not started when the sequence was killed. It still reads its start value once and then
    // goes directly to its end value.
    EXPECT_EQ(b.readFrames.size(), 1u);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, clock.frames}, {2, clock.frames}}));
    EXPECT_FALSE(handle.IsActive());

    clock.RunUntil(2.0);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(b.writes.size(), 1u);
}

TEST_F(Sequence, KilledFromItsOwnCallbackRunsNoLaterCallback) {
    struct Case {
        const char* name;
        bool complete;
        std::vector<int> expected;
    } cases[] = {
        {"kill stops at once", false, {1}},
        {"kill with complete runs the rest exactly once", true, {1, 2, 3}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRunner caseRunner;
        std::vector<int> ran;
        TweenHandle handle;
        auto sequence = caseRunner.CreateSequence();
        // handle is captured by reference and assigned only afterwards by Play, which works
        // because callbacks wait for the first advance.
        sequence.AppendCallback([&] {
            ran.push_back(1);
            handle.Kill(c.complete);
        });
        sequence.AppendCallback([&] { ran.push_back(2); }).AppendCallback([&] { ran.push_back(3); });
        handle = sequence.Play();
        caseRunner.Advance(kFrame);
        // With complete, the kill inside callback 1 must run 2 and 3 without entering 1 again. The
        // second advance then shows that nothing is left to run twice.
        caseRunner.Advance(kFrame);
        EXPECT_EQ(ran, c.expected);
        EXPECT_FALSE(handle.IsActive());
    }
}

TEST_F(Sequence, SequenceKilledByAnotherInTheSameFrameNeverCallsBack) {
    TweenHandle victim;
    auto killer = runner.CreateSequence();
    killer.AppendCallback([&] { victim.Kill(); });
    // Both callbacks are due in the first frame, and the killer was played first. The target stays
    // silent only if the runner takes sequences in playing order and notices a kill made earlier
    // in the same frame.
    killer.Play();
    auto target = runner.CreateSequence();
    target.AppendCallback(Record(1));
    victim = target.Play();

    clock.RunUntil(1.0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Sequence, CannotChangeOrPlayAgainAfterPlay) {
    Property a{clock};
    auto sequence = runner.CreateSequence();
    sequence.Append(a.To(1, 0.5f));
    sequence.Play();
    EXPECT_THROW(sequence.Append(a.To(2, 0.5f)), std::logic_error);
    EXPECT_THROW(sequence.Join(a.To(2, 0.5f)), std::logic_error);
    EXPECT_THROW(sequence.AppendCallback([] {}), std::logic_error);
    EXPECT_THROW(sequence.Play(), std::logic_error);
    // The rejected calls added nothing to the runner, and the sequence that was already playing is
    // still there.
    EXPECT_EQ(runner.ActiveCount(), 1u);
}
