// SdkEventForwarder: hands the events and completions that the ad SDKs raise on threads of their own
// to the main thread, through the main-thread dispatcher, tied to the component that handles them. A
// handler given here only ever runs on the main thread, in a later dispatcher drain, and never after
// the forwarder was detached or its component destroyed. It never blocks the SDK's thread beyond a
// short lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ads/sdk_event.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/routine_scheduler.h"

class SdkEventForwarder {
public:
    // `owner` is the component whose handlers run; `label` names them in the log when one throws.
    SdkEventForwarder(engine::MainThreadDispatcher& dispatcher, engine::RoutineOwner owner,
                      std::string label);
    ~SdkEventForwarder();
    SdkEventForwarder(const SdkEventForwarder&) = delete;
    SdkEventForwarder& operator=(const SdkEventForwarder&) = delete;

    // A callable for an SDK to call on any thread: it copies its arguments and posts `handler` with them
    // to the main thread.
    template <class... A, class F>
    std::function<void(A...)> Wrap(F handler) {
        return [shared = shared_, handler = std::move(handler)](A... args) {
            Post(*shared, [handler, ... copies = std::decay_t<A>(args)] { handler(copies...); });
        };
    }

    // Subscribes a forwarding handler to `event`; Detach() (or the destructor) unsubscribes it again.
    template <class... A, class F>
    void Forward(platform::ads::SdkEvent<A...>& event, F handler) {
        const int id = event.Subscribe(Wrap<A...>(std::move(handler)));
        subscriptions_.push_back([&event, id] { event.Unsubscribe(id); });
    }

    // From now on nothing more is posted, and every subscription made through Forward is removed. An
    // event that an SDK is raising at this very moment may still reach a wrapper, which then drops it.
    void Detach();

private:
    struct Shared {
        std::mutex mutex;
        engine::MainThreadDispatcher* dispatcher = nullptr;
        engine::RoutineOwner owner;
        std::string label;
    };

    static void Post(Shared& shared, std::function<void()> action);

    std::shared_ptr<Shared> shared_;
    std::vector<std::function<void()>> subscriptions_;
};
