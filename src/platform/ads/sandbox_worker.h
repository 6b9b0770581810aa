// SandboxWorker: the thread on which a sandbox service raises its events, at times of the host's clock.
// It never reads the wall clock and never runs an action on the caller's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace platform::ads {

class SandboxWorker {
  public:
    using Action = std::function<void()>;

    // name prefixes the log line written when an action throws.
    SandboxWorker(std::string name, bool deterministic);
    ~SandboxWorker();
    SandboxWorker(const SandboxWorker&) = delete;
    SandboxWorker& operator=(const SandboxWorker&) = delete;

    // Safe from any thread, the worker included. An action due at or before the last Tick's time runs after
    // the next Tick, so an action scheduled by an action never runs in the Tick that ran its parent.
    void After(double delaySeconds, Action action);
    // The time of the last Tick; the clock never goes back, a smaller time counts as the last one.
    double Now() const;
    // Main thread only. Called from the worker (inside an action) it hands over but never waits.
    void Tick(double now);
    // Waits for the action under way, then drops what is left. The destructor calls it; never call it from
    // an action.
    void Stop();
    // The time of the earliest action not yet handed over (+infinity when none): the Tick that reaches it
    // hands it over.
    double NextDue() const;
    // Called on the worker after each action it ran, under the worker's lock (so it must not call the
    // worker): the host's frame loop, asleep while nothing is due, hears that an action may have changed what
    // it shows or handed it work. Empty: none.
    void SetWake(Action wake);

    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    void Run();

    const std::string name_;
    const bool deterministic_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::pair<double, std::uint64_t>, Action> timeline_;
    std::deque<Action> handed_;
    Action afterAction_;
    std::uint64_t nextSequence_ = 0;
    double now_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::ads
