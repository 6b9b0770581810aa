// MainThreadDispatcher: hands work from any thread to the main thread. Enqueue is thread-safe;
// Drain runs on the main thread during the frame's every-frame step: it swaps the queue out under
// the lock and runs the entries after unlocking, in the order they were enqueued, so an entry may
// enqueue another (which then runs at the next drain) without deadlock. A routine entry is started
// as a job, owned by the component given with it; an entry whose owner is gone is skipped.
// WaitForWork is for a host with no frame loop (the command line): it sleeps until something is
// enqueued, instead of polling. A host whose frame loop sleeps while it has nothing to do gives a
// wake-up (SetWake), which every Enqueue calls, from the enqueuing thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"

namespace engine {

class MainThreadDispatcher {
public:
    explicit MainThreadDispatcher(RoutineScheduler& routines) : routines_(routines) {}

    void Enqueue(std::function<void()> action, RoutineOwner owner = {},
                 std::string label = "dispatched action");
    void Enqueue(Routine routine, RoutineOwner owner = {}, std::string label = "dispatched routine");

    void Drain();
    std::size_t Pending() const;
    // Returns once an entry waits to be drained (true) or at `deadline` (false, with none waiting).
    bool WaitForWork(std::chrono::steady_clock::time_point deadline) const;
    // Called after each Enqueue, under the queue's lock (so it must not enqueue); empty: none.
    void SetWake(std::function<void()> wake);

private:
    struct Entry {
        std::variant<std::function<void()>, Routine> work;
        RoutineOwner owner;
        std::string label;
    };

    RoutineScheduler& routines_;
    mutable std::mutex mutex_;
    mutable std::condition_variable enqueued_;
    std::vector<Entry> queue_;
    std::function<void()> wake_;
};

}  // namespace engine
