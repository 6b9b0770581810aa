/*
 * Checks the worker that runs delayed actions on its own thread, against a clock that moves only
 * when Tick is called. After sets a due time counted from the current clock, and the Tick that
 * reaches it runs the action. Each test queues actions that note their name and thread, ticks, and
 * compares what ran and in which order.
 */
#include "platform/ads/sandbox_worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"

namespace platform::ads {
namespace {

// Actions of a deterministic worker have all run when Tick returns, so plain vectors are safe to read after.
class SandboxWorkerTest : public ::testing::Test {
  protected:
    SandboxWorker::Action Note(std::string name) {
        return [this, name] {
            ran_.push_back(name);
            threads_.push_back(std::this_thread::get_id());
        };
    }

    std::vector<std::string> ran_;
    std::vector<std::thread::id> threads_;
    // Declared last so that it is destroyed first, while the vectors its actions write to still
    // exist.
    SandboxWorker worker_{"test worker", true};
};

TEST_F(SandboxWorkerTest, RunsDueActionsInTimeOrderOnItsOwnThread) {
    worker_.After(3, Note("at 3"));
    worker_.After(1, Note("at 1, first"));
    worker_.After(2, Note("at 2"));
    worker_.After(1, Note("at 1, second"));
    worker_.Tick(5);
    EXPECT_EQ(ran_, (std::vector<std::string>{"at 1, first", "at 1, second", "at 2", "at 3"}));
    for (auto id : threads_) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(SandboxWorkerTest, HoldsAnActionUntilTheTickThatReachesItsTime) {
    worker_.Tick(10);
    // Due at 10 + 0.5 = 10.5, so the Tick at 10.25 is too early and the one at exactly 10.5 runs
    // it.
    worker_.After(0.5, Note("due"));
    worker_.Tick(10.25);
    EXPECT_TRUE(ran_.empty());
    worker_.Tick(10.5);
    EXPECT_EQ(ran_, std::vector<std::string>{"due"});
}

TEST_F(SandboxWorkerTest, ActionScheduledByAnActionWaitsForTheNextTick) {
    worker_.After(0, [this] {
        ran_.push_back("parent");
        worker_.After(0, Note("child"));
    });
    worker_.Tick(0);
    EXPECT_EQ(ran_, std::vector<std::string>{"parent"});
    worker_.Tick(0);
    EXPECT_EQ(ran_, (std::vector<std::string>{"parent", "child"}));
}

TEST_F(SandboxWorkerTest, ClockNeverGoesBack) {
    worker_.Tick(5);
    worker_.Tick(3);
    EXPECT_EQ(worker_.Now(), 5);
    // Counted from 5, this is due at 6. Had Tick(3) turned the clock back, it would be due at 4
    // and would wrongly run in the Tick at 5.5.
    worker_.After(1, Note("at 6"));
    worker_.Tick(5.5);
    EXPECT_TRUE(ran_.empty());
    worker_.Tick(6);
    EXPECT_EQ(ran_.size(), 1u);
}

TEST_F(SandboxWorkerTest, ThrowingActionIsLoggedAndTheWorkerGoesOn) {
    engine::Log::Clear();
    worker_.After(0, [] { throw std::runtime_error("handler failed"); });
    worker_.After(0, Note("next"));
    worker_.Tick(0);
    EXPECT_EQ(ran_, std::vector<std::string>{"next"});
    const auto lines = engine::Log::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].text, "test worker: an event handler threw: handler failed");
}

TEST_F(SandboxWorkerTest, StopDropsWhatIsLeftAndReleasesIt) {
    auto owned = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owned;
    worker_.After(10, [this, owned] { ran_.push_back("late"); });
    // Leaves the queued action as the only owner, so the weak pointer expires only if Stop
    // destroys the action and does not merely skip it.
    owned.reset();
    worker_.Stop();
    EXPECT_TRUE(watch.expired());
    worker_.After(0, Note("after stop"));
    worker_.Tick(100);
    EXPECT_TRUE(ran_.empty());
}

}  // namespace
}  // namespace platform::ads
