#include "platform/engine/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/scene.h"

namespace engine {
namespace {

Routine IncrementRoutine(int& counter) {
    ++counter;
    co_return;
}

TEST(MainThreadDispatcher, ActionsFromEightThreadsRunOnTheMainThreadInPerThreadOrder) {
    VirtualClock clock;
    Scene scene(clock);
    scene.Start();
    constexpr int kThreads = 8, kPerThread = 500;
    std::vector<std::pair<int, int>> ran;  // touched on the main thread only
    std::vector<std::thread::id> threadsSeen;
    auto mainThread = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it; the rest is by
        // reference, which holds since the threads are joined before the test returns.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                scene.Dispatcher().Enqueue([&, t, i] {
                    ran.emplace_back(t, i);
                    threadsSeen.push_back(std::this_thread::get_id());
                });
        });
    }
    // Drain while the producers are still running.
    while (ran.size() < static_cast<std::size_t>(kThreads * kPerThread)) {
        // Only this thread changes the vector, inside RunFrame, so its size can be read without a
        // lock. The loop waits for all 4000 actions, so a lost one shows as a hang.
        scene.RunFrame();
        if (ran.size() < static_cast<std::size_t>(kThreads * kPerThread)) std::this_thread::yield();
        bool producersDone = true;
        for (auto& th : threads) producersDone = producersDone && !th.joinable();
        (void)producersDone;
    }
    for (auto& th : threads) th.join();
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (auto id : threadsSeen) ASSERT_EQ(id, mainThread);
    std::map<int, int> next;
    for (auto [t, i] : ran) {
        // A missing entry in the map starts at 0, so each thread must count 0, 1, 2 and so on; how
        // threads interleave is left open.
        EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
        next[t] = i + 1;
    }
}

TEST(MainThreadDispatcher, AnEntryEnqueuedWhileDrainingRunsAtTheNextDrain) {
    VirtualClock clock;
    Scene scene(clock);
    int order = 0, first = 0, second = 0;
    scene.Dispatcher().Enqueue([&] {
        first = ++order;
        scene.Dispatcher().Enqueue([&] { second = ++order; });
    });
    scene.Dispatcher().Drain();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    scene.Dispatcher().Drain();
    EXPECT_EQ(second, 2);
}

// The command line's wait: it wakes for an entry from another thread, returns at once for one already
// queued, and gives up at its deadline when nothing comes (here one already past: no real time passes).
TEST(MainThreadDispatcher, WaitForWorkWakesForAnEntryAndGivesUpAtItsDeadline) {
    VirtualClock clock;
    Scene scene(clock);
    auto& dispatcher = scene.Dispatcher();
    const auto now = std::chrono::steady_clock::now();
    EXPECT_FALSE(dispatcher.WaitForWork(now));

    bool ran = false;
    std::thread producer([&] { dispatcher.Enqueue([&] { ran = true; }); });
    EXPECT_TRUE(dispatcher.WaitForWork(now + std::chrono::minutes(5)));
    producer.join();
    EXPECT_TRUE(dispatcher.WaitForWork(now));  // still queued: nothing drained it
    dispatcher.Drain();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(dispatcher.WaitForWork(now));
}

TEST(MainThreadDispatcher, WorkOfADestroyedOwnerIsSkipped) {
    VirtualClock clock;
    Scene scene(clock);
    auto& object = scene.CreateRoot("owner");
    struct Owner : Component {};
    auto& owner = object.AddComponent<Owner>();
    scene.Start();
    bool ran = false;
    scene.Dispatcher().Enqueue([&] { ran = true; }, owner.AsOwner());
    // Destroyed before any drain, so the entry is still queued when its owner goes.
    scene.Destroy(object);
    scene.RunFrame();
    EXPECT_FALSE(ran);
}

// A frame loop asleep between frames: the wake comes from the enqueuing thread, once per entry, and an
// entry is there to drain by the time its wake is heard.
TEST(MainThreadDispatcher, EveryEnqueueCallsTheWakeFromItsThreadAfterTheEntryIsQueued) {
    VirtualClock clock;
    Scene scene(clock);
    scene.Start();
    auto& dispatcher = scene.Dispatcher();
    std::mutex mutex;
    std::condition_variable heard;
    std::vector<std::thread::id> wakes;
    dispatcher.SetWake([&] {
        std::lock_guard lock(mutex);
        wakes.push_back(std::this_thread::get_id());
        heard.notify_all();
    });
    int ran = 0;
    std::thread producer([&] {
        dispatcher.Enqueue([&] { ++ran; });
        dispatcher.Enqueue(IncrementRoutine(ran));
    });
    const std::thread::id producerId = producer.get_id();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(heard.wait_for(lock, std::chrono::seconds(10), [&] { return !wakes.empty(); }));
    }
    dispatcher.Drain();
    EXPECT_GE(ran, 1) << "the entry whose wake was heard was there to drain";
    producer.join();
    dispatcher.Drain();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(wakes, (std::vector<std::thread::id>{producerId, producerId}));
    dispatcher.SetWake({});
    dispatcher.Enqueue([] {});
    EXPECT_EQ(wakes.size(), 2u) << "a cleared wake is not called";
}

}  // namespace
}  // namespace engine
