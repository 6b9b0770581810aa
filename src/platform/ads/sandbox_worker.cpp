/*
 * Runs scheduled actions on one thread of its own, in a time that advances only through Tick.
 * After files an action in a timeline, Tick moves the due ones to a queue, and Run executes them
 * one by one with the mutex released. That mutex guards both containers, the clock and the flags;
 * wake_ tells the worker of work or stopping, and idle_ tells a waiting Tick that the queue has
 * drained.
 */
#include "platform/ads/sandbox_worker.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/engine/log.h"

namespace platform::ads {

SandboxWorker::SandboxWorker(std::string name, bool deterministic)
    : name_(std::move(name)), deterministic_(deterministic), thread_([this] { Run(); }) {}

SandboxWorker::~SandboxWorker() {
    Stop();
}

void SandboxWorker::After(double delaySeconds, Action action) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // The sequence number keeps keys unique and ties in order: two actions due at 2.0 get (2.0, 0)
    // and (2.0, 1) and run in that order.
    timeline_.emplace(std::make_pair(now_ + std::max(0.0, delaySeconds), nextSequence_++), std::move(action));
}

double SandboxWorker::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

double SandboxWorker::NextDue() const {
    std::lock_guard lock(mutex_);
    return timeline_.empty() ? std::numeric_limits<double>::infinity() : timeline_.begin()->first.first;
}

void SandboxWorker::SetWake(Action wake) {
    std::lock_guard lock(mutex_);
    afterAction_ = std::move(wake);
}

void SandboxWorker::Tick(double now) {
    std::unique_lock lock(mutex_);
    now_ = std::max(now_, now);
    bool handedAny = false;
    while (!timeline_.empty() && timeline_.begin()->first.first <= now_) {
        handed_.push_back(std::move(timeline_.begin()->second));
        timeline_.erase(timeline_.begin());
        handedAny = true;
    }
    if (handedAny) wake_.notify_one();
    if (deterministic_ && !OnWorkerThread()) {
        // An empty queue is not enough: Run pops an action before executing it, so busy_ covers
        // the last one.
        idle_.wait(lock, [this] { return stopping_ || (handed_.empty() && !busy_); });
    }
}

void SandboxWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable()) thread_.join();
    // Dropped actions may own the last reference to objects that call back into us; destroy them unlocked.
    std::map<std::pair<double, std::uint64_t>, Action> timeline;
    std::deque<Action> handed;
    {
        std::lock_guard lock(mutex_);
        timeline.swap(timeline_);
        handed.swap(handed_);
    }
}

void SandboxWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !handed_.empty(); });
        if (stopping_) break;
        Action action = std::move(handed_.front());
        handed_.pop_front();
        busy_ = true;
        lock.unlock();
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(name_ + ": an event handler threw: " + e.what());
        } catch (...) {
            engine::Log::Error(name_ + ": an event handler threw a non-standard exception");
        }
        // Destroys the captures while the mutex is free, since their destructors may call After,
        // which locks it.
        action = nullptr;
        lock.lock();
        busy_ = false;
        if (afterAction_) afterAction_();
        if (handed_.empty()) idle_.notify_all();
    }
}

}  // namespace platform::ads
