// RoutineScheduler: runs started routines and resumes each when its wait is over, in the frame
// steps named in routine.h. Every routine has an owner (a component, or none for free jobs): a
// routine whose owner is gone never runs another step, and one started on a component with
// stopOnDisable ends when that component's object is switched off.
//
// JobScheduler: the job interface over it: make a job from a routine, start it, kill it through its
// handle. A handle stays safe to use after the job ended or the scheduler went away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

class Clock;

struct RoutineOwner {
    const void* key = nullptr;               // identity of the owning component
    std::weak_ptr<const void> life;          // expires when the owner is destroyed
    bool tracked() const { return key != nullptr; }
};

struct RoutineEntry {
    std::uint64_t id = 0;
    std::coroutine_handle<> root;            // the started routine; destroyed when the entry ends
    std::coroutine_handle<> leaf;            // the innermost child routine: where to resume
    Wait wait;
    RoutineOwner owner;
    bool stopOnDisable = false;
    bool killed = false;
    bool running = false;
    bool ended = false;
    std::string label;
    RoutineScheduler* scheduler = nullptr;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once, inside this call, then schedules it by its wait.
    // Returns its id (0 when it ended within the first step).
    std::uint64_t Start(Routine routine, RoutineOwner owner, bool stopOnDisable, std::string label);

    // The id that the next Start() will give (so that a routine can be killed from its first step).
    std::uint64_t NextId() const { return nextId_; }
    void Kill(std::uint64_t id);
    bool IsAlive(std::uint64_t id) const;
    // Ends every routine of the owner (only those started with stopOnDisable when disableOnly).
    void KillOwnedBy(const void* ownerKey, bool disableOnly);
    void KillAll();

    void SetFrame(std::uint64_t frame) { frame_ = frame; }
    // Frame steps: timed waits, next frame and operations; then end-of-frame.
    void ResumeWaiting(std::uint64_t frame);
    void ResumeEndOfFrame(std::uint64_t frame);

    std::size_t Count() const;
    // The clock time at which the first waiting routine resumes: -infinity when one waits for a frame,
    // the end of a frame or an operation (those are looked at every frame), +infinity when none waits.
    double NextResume() const;
    double Now() const;
    std::uint64_t CurrentFrame() const { return frame_; }
    std::weak_ptr<const void> Life() const { return life_; }
    bool InEndOfFrameStep() const { return inEndOfFrame_; }

private:
    void Step(RoutineEntry& entry);
    void Finish(RoutineEntry& entry);
    void Compact();

    const Clock& clock_;
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t frame_ = 0;
    bool inEndOfFrame_ = false;
};

class JobHandle {
public:
    JobHandle() = default;
    bool Valid() const { return state_ != nullptr; }
    // True from Start() until the job ends or is killed.
    bool IsRunning() const;

private:
    friend class JobScheduler;
    struct State;
    std::shared_ptr<State> state_;
};

class JobScheduler {
public:
    explicit JobScheduler(RoutineScheduler& routines) : routines_(routines) {}

    JobHandle Make(Routine routine, std::string label = "job", RoutineOwner owner = {});
    void Start(JobHandle& handle);
    void Kill(JobHandle& handle);
    // Make and start in one call.
    JobHandle Run(Routine routine, std::string label = "job", RoutineOwner owner = {});

private:
    RoutineScheduler& routines_;
};

}  // namespace engine
