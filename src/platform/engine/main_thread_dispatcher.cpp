/*
 * Both Enqueue overloads feed one queue, where a variant tells plain actions from routines. Drain
 * calls an action itself and logs what it throws, while a routine goes to the RoutineScheduler,
 * which logs its failures. Pending and WaitForWork see only what no drain has taken yet.
 */
#include "platform/engine/main_thread_dispatcher.h"

#include "platform/engine/log.h"

namespace engine {

void MainThreadDispatcher::Enqueue(std::function<void()> action, RoutineOwner owner, std::string label) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(action), std::move(owner), std::move(label)});
        if (wake_) wake_();
    }
    enqueued_.notify_all();
}

void MainThreadDispatcher::Enqueue(Routine routine, RoutineOwner owner, std::string label) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(routine), std::move(owner), std::move(label)});
        if (wake_) wake_();
    }
    enqueued_.notify_all();
}

void MainThreadDispatcher::Drain() {
    std::vector<Entry> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& entry : batch) {
        // An entry without a tracked owner is never skipped. A skipped routine's frame is
        // destroyed unrun, with the batch.
        if (entry.owner.tracked() && entry.owner.life.expired()) continue;
        if (auto* action = std::get_if<std::function<void()>>(&entry.work)) {
            // Caught per entry, so one throwing action does not cost the rest of the batch, which
            // has already left the queue.
            try {
                if (*action) (*action)();
            } catch (const std::exception& e) {
                Log::Error("Exception in " + entry.label + ": " + e.what());
            } catch (...) {
                Log::Error("Unknown exception in " + entry.label);
            }
        } else {
            // The first step runs inside this call; false exempts the routine from a disable-only
            // kill.
            routines_.Start(std::move(std::get<Routine>(entry.work)), entry.owner, false, entry.label);
        }
    }
}

void MainThreadDispatcher::SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

std::size_t MainThreadDispatcher::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool MainThreadDispatcher::WaitForWork(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    return enqueued_.wait_until(lock, deadline, [this] { return !queue_.empty(); });
}

}  // namespace engine
