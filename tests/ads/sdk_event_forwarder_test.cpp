// The hand-off of SDK events to the main thread: handlers run only in a dispatcher drain, on the main
// thread, with copies of the event's arguments, and never once the forwarder is detached or its
// component is gone.
#include "ads/sdk_event_forwarder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace {

struct ForwarderScene {
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    engine::Component& owner = scene.CreateRoot("Owner").AddComponent<engine::Component>();
    // The event outlives the forwarder, which unsubscribes from it when it goes.
    platform::ads::SdkEvent<const std::string&, int> event;
    SdkEventForwarder forwarder{scene.Dispatcher(), owner.AsOwner(), "test event"};
    ForwarderScene() { scene.Start(); }
};

TEST(SdkEventForwarder, RunsHandlersInTheNextDrainOnTheMainThreadWithCopiedArguments) {
    ForwarderScene s;
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    s.forwarder.Forward(s.event, [&](const std::string& text, int n) {
        seen.push_back(text + std::to_string(n));
        threads.push_back(std::this_thread::get_id());
    });
    std::thread sdk([&] {
        std::string text = "first";
        s.event.Raise(text, 1);
        text = "changed";
        s.event.Raise("second", 2);
    });
    sdk.join();
    EXPECT_TRUE(seen.empty());
    s.scene.RunFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"first1", "second2"}));
    EXPECT_EQ(threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
}

TEST(SdkEventForwarder, DetachingUnsubscribesAndDropsWhatWasAlreadyWrapped) {
    ForwarderScene s;
    int calls = 0;
    s.forwarder.Forward(s.event, [&](const std::string&, int) { ++calls; });
    auto wrapped = s.forwarder.Wrap<int>([&](int) { ++calls; });
    s.forwarder.Detach();
    s.event.Raise("late", 1);
    wrapped(2);
    s.scene.RunFrame();
    EXPECT_EQ(calls, 0);
}

TEST(SdkEventForwarder, WhatIsPostedForADestroyedComponentNeverRuns) {
    ForwarderScene s;
    int calls = 0;
    s.forwarder.Forward(s.event, [&](const std::string&, int) { ++calls; });
    s.event.Raise("posted", 1);
    s.scene.Destroy(s.owner.Object());
    s.scene.RunFrame();
    EXPECT_EQ(calls, 0);
}

}  // namespace
