// Routine: a frame routine written as a C++20 coroutine, and the waits it can co_await.
//
//   co_await WaitSeconds(s)   resumes in the routine step of the first frame whose time has reached
//                             the moment of the wait plus s; never in the frame it started waiting
//   co_await NextFrame()      resumes in the routine step of the next frame
//   co_await EndOfFrame()     resumes in the end-of-frame step of this frame (of the next frame when
//                             already in that step)
//   co_await operation        an AsyncOperation (or a shared_ptr to one): resumes in the first
//                             routine step in which it reports IsDone(); no wait when already done
//   co_await Routine          runs a child routine to its end, then continues
//
// A Routine is lazy and move-only: nothing runs until the scheduler starts it, and destroying an
// unstarted Routine destroys its frame. States of a started routine: running (a step is executing),
// suspended (waiting), ended (returned, threw, or was killed). A killed routine never runs another
// step; killing a running routine takes effect when its step suspends.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/async_operation.h"

namespace engine {

class RoutineScheduler;
struct RoutineEntry;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Operation };

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0;                  // Seconds: absolute time at which the wait is over
    std::uint64_t frame = 0;           // the frame in which the routine started waiting
    const AsyncOperation* operation = nullptr;
    std::shared_ptr<const AsyncOperation> keepAlive;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;          // set when started; shared with child routines
        std::coroutine_handle<> parent;         // the routine awaiting this one, if any
        std::exception_ptr error;

        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a Routine from another routine runs it as a child.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The waits. Each writes what it waits for into the routine's scheduler entry.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct OperationAwaiter {
    const AsyncOperation* operation;
    std::shared_ptr<const AsyncOperation> keepAlive;
    bool await_ready() const { return operation == nullptr || operation->IsDone(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline OperationAwaiter operator co_await(const AsyncOperation& op) { return {&op, nullptr}; }
template <class T>
    requires std::is_base_of_v<AsyncOperation, T>
OperationAwaiter operator co_await(std::shared_ptr<T> op) {
    const AsyncOperation* raw = op.get();
    return {raw, std::move(op)};
}

}  // namespace engine
