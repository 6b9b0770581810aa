/*
 * Exercises an event whose handlers are called in the order they subscribed. Subscribe returns an
 * id that Unsubscribe takes, and an unknown id is ignored. The later tests change the
 * subscriptions during a raise and from several threads.
 */
#include "platform/ads/sdk_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace platform::ads {
namespace {

TEST(SdkEvent, RaiseCallsTheSubscribedHandlersInOrder) {
    SdkEvent<const std::string&, int> event;
    std::vector<std::string> calls;
    event.Subscribe([&](const std::string& s, int n) { calls.push_back("a " + s + std::to_string(n)); });
    const int b =
        event.Subscribe([&](const std::string& s, int n) { calls.push_back("b " + s + std::to_string(n)); });
    event.Raise("x", 1);
    event.Unsubscribe(b);
    event.Unsubscribe(12345);
    event.Raise("y", 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a x1", "b x1", "a y2"}));
}

TEST(SdkEvent, HandlerMayChangeTheSubscriptionsWhileRaised) {
    SdkEvent<> event;
    std::vector<std::string> calls;
    int self = 0;
    // The handler reads self by reference, as its id exists only once Subscribe has returned. It
    // removes itself and adds another, which first runs in the second raise.
    self = event.Subscribe([&] {
        calls.push_back("once");
        event.Unsubscribe(self);
        event.Subscribe([&] { calls.push_back("added"); });
    });
    event.Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"once"})
        << "a raise calls only the handlers present when it began";
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "added"}));
}

TEST(SdkEvent, SubscribingAndRaisingFromManyThreadsIsSafe) {
    SdkEvent<int> event;
    std::atomic<int> total = 0;
    // This handler stays subscribed throughout, so 4 threads with 200 raises of 1 each must give
    // 800. The short-lived handlers only keep the list changing meanwhile.
    event.Subscribe([&](int n) { total += n; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                int id = event.Subscribe([](int) {});
                event.Raise(1);
                event.Unsubscribe(id);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(total, 800);
}

}  // namespace
}  // namespace platform::ads
