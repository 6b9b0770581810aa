/*
 * Drives coroutines frame by frame through one RoutineEntry per root routine. Start runs the first
 * step at once; after that, an awaiter records in the entry what the routine waits for, and
 * ResumeWaiting or ResumeEndOfFrame picks the entries that are due and hands them to Step. A chain
 * of nested routines shares its root's entry, whose leaf is the innermost coroutine, the one to
 * resume. Kills only mark a routine that is executing, and Step finishes it once it suspends.
 * JobScheduler adds handles that can outlive the scheduler.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"

namespace engine {

namespace {
// Absorbs rounding in summed times: a wait until 0.1 + 0.2 = 0.30000000000000004 is over at time
// 0.3, not a frame later.
constexpr double kTimeEpsilon = 1e-9;

RoutineEntry& EntryOf(Routine::Handle h) { return *h.promise().entry; }

void SetWait(Routine::Handle h, Wait wait) {
    auto& entry = EntryOf(h);
    wait.frame = entry.scheduler->CurrentFrame();
    entry.wait = std::move(wait);
    // The awaiting coroutine may be a nested child, and it is the one the next step has to resume.
    entry.leaf = h;
}
}  // namespace

// ---- awaiters ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto parent = h.promise().parent;
    if (parent) {
        // The child is done: the parent continues at once, in the same step.
        EntryOf(h).leaf = parent;
        return parent;
    }
    // A root has no parent, so control returns to the resume() call in Step. The root stays
    // suspended at its final point, where its promise can still be read.
    return std::noop_coroutine();
}

// Links the child into the parent's entry, so that waits inside the child are recorded there, then
// transfers to it directly: the child's first step runs within the parent's current step.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().entry = parent.promise().entry;
    child.promise().parent = parent;
    EntryOf(parent).leaf = child;
    return child;
}

// Carries a child's exception into the parent at its co_await, where the parent may catch it.
// Uncaught, it climbs level by level to the root, and Step logs it there.
void Routine::ChildAwaiter::await_resume() {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitSeconds::await_suspend(Routine::Handle h) {
    Wait wait;
    wait.kind = WaitKind::Seconds;
    // An absolute time: 0.5 seconds awaited at 10.0 gives 10.5.
    wait.until = EntryOf(h).scheduler->Now() + seconds;
    SetWait(h, std::move(wait));
}

static Wait WaitOf(WaitKind kind) {
    Wait wait;
    wait.kind = kind;
    return wait;
}

void NextFrame::await_suspend(Routine::Handle h) { SetWait(h, WaitOf(WaitKind::NextFrame)); }

void EndOfFrame::await_suspend(Routine::Handle h) { SetWait(h, WaitOf(WaitKind::EndOfFrame)); }

void OperationAwaiter::await_suspend(Routine::Handle h) {
    Wait wait;
    wait.kind = WaitKind::Operation;
    wait.operation = operation;
    // Null when the operation was awaited by reference; the caller must then keep it alive until
    // the wait ends.
    wait.keepAlive = keepAlive;
    SetWait(h, std::move(wait));
}

// ---- scheduler ----

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() { KillAll(); }

double RoutineScheduler::Now() const { return clock_.Time(); }

// Takes over the coroutine frame and returns the routine's id, or 0 if there was nothing to start
// or the routine already ended in its first step.
std::uint64_t RoutineScheduler::Start(Routine routine, RoutineOwner owner, bool stopOnDisable, std::string label) {
    if (!routine.Valid()) return 0;
    auto handle = routine.Release();
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->root = handle;
    entry->leaf = handle;
    entry->owner = std::move(owner);
    entry->stopOnDisable = stopOnDisable;
    entry->label = std::move(label);
    entry->scheduler = this;
    handle.promise().entry = entry.get();
    // The entry lives on the heap, so this pointer stays good when the step starts more routines
    // and the vector reallocates.
    auto* raw = entry.get();
    entries_.push_back(std::move(entry));
    Step(*raw);
    return raw->ended ? 0 : raw->id;
}

// Runs one routine from its present wait to its next one, or to its end. The entry may have been
// killed by another routine since it was found due, hence the first check.
void RoutineScheduler::Step(RoutineEntry& entry) {
    if (entry.ended || entry.killed) return;
    if (entry.owner.tracked() && entry.owner.life.expired()) {
        entry.killed = true;
        Finish(entry);
        return;
    }
    entry.wait = {};
    entry.running = true;
    entry.leaf.resume();
    entry.running = false;

    // The error is read from the root's promise, so it must be handled before Finish destroys that
    // frame.
    auto root = Routine::Handle::from_address(entry.root.address());
    if (root.promise().error) {
        try {
            std::rethrow_exception(root.promise().error);
        } catch (const std::exception& e) {
            Log::Error("Exception in routine '" + entry.label + "': " + e.what());
        } catch (...) {
            Log::Error("Unknown exception in routine '" + entry.label + "'");
        }
        Finish(entry);
        return;
    }
    // A kill that arrived during the step is carried out here, now that the coroutine is suspended
    // and its frame may be destroyed.
    if (root.done() || entry.killed) Finish(entry);
}

void RoutineScheduler::Finish(RoutineEntry& entry) {
    if (entry.ended) return;
    // Set before the frame is destroyed, so a destructor in it that kills this same routine finds
    // it already ended.
    entry.ended = true;
    entry.wait = {};
    if (entry.root) {
        // Destroying the root destroys the frames of any child routines it still holds.
        entry.root.destroy();
        entry.root = {};
        entry.leaf = {};
    }
}

void RoutineScheduler::Kill(std::uint64_t id) {
    for (auto& entry : entries_) {
        if (entry->id != id || entry->ended) continue;
        entry->killed = true;
        // A running coroutine's frame must not be destroyed; the mark is enough, since Step checks
        // it after the resume.
        if (!entry->running) Finish(*entry);
    }
}

bool RoutineScheduler::IsAlive(std::uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const auto& e) { return e->id == id && !e->ended && !e->killed; });
}

// Kills what one owner started; with disableOnly, routines started without stopOnDisable keep
// going.
void RoutineScheduler::KillOwnedBy(const void* ownerKey, bool disableOnly) {
    for (auto& entry : entries_) {
        if (entry->ended || entry->owner.key != ownerKey) continue;
        if (disableOnly && !entry->stopOnDisable) continue;
        entry->killed = true;
        if (!entry->running) Finish(*entry);
    }
}

void RoutineScheduler::KillAll() {
    for (auto& entry : entries_) {
        entry->killed = true;
        if (!entry->running) Finish(*entry);
    }
    Compact();
}

void RoutineScheduler::ResumeWaiting(std::uint64_t frame) {
    frame_ = frame;
    double now = Now();
    // Routines started during this step ran their first step already; only the ones present now
    // are candidates.
    std::vector<RoutineEntry*> due;
    for (auto& entry : entries_) {
        if (entry->ended || entry->killed) continue;
        const Wait& w = entry->wait;
        bool ready = false;
        switch (w.kind) {
            // Both conditions must hold, so even WaitSeconds(0) begun in frame 7 resumes in frame
            // 8 at the earliest.
            case WaitKind::Seconds: ready = frame > w.frame && now + kTimeEpsilon >= w.until; break;
            case WaitKind::NextFrame: ready = frame > w.frame; break;
            case WaitKind::Operation: ready = w.operation == nullptr || w.operation->IsDone(); break;
            case WaitKind::EndOfFrame:
            case WaitKind::None: break;
        }
        if (ready) due.push_back(entry.get());
    }
    // Stepping is kept apart from the search because a step may start routines and so grow
    // entries_, which would break the loop above.
    for (auto* entry : due) Step(*entry);
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame(std::uint64_t frame) {
    frame_ = frame;
    inEndOfFrame_ = true;
    std::vector<RoutineEntry*> due;
    for (auto& entry : entries_) {
        if (entry->ended || entry->killed) continue;
        // A routine that began waiting in this very step waits for the next frame's end.
        if (entry->wait.kind == WaitKind::EndOfFrame) due.push_back(entry.get());
    }
    for (auto* entry : due) {
        // An earlier step in this loop may have killed this routine, which clears its wait.
        if (entry->wait.kind == WaitKind::EndOfFrame) Step(*entry);
    }
    inEndOfFrame_ = false;
    Compact();
}

void RoutineScheduler::Compact() {
    // A routine killed from within its own step stays listed, because Step still uses the entry
    // after the resume.
    std::erase_if(entries_, [](const auto& e) { return e->ended && !e->running; });
}

std::size_t RoutineScheduler::Count() const {
    // Includes a routine that was killed while running and has not finished yet, which IsAlive
    // already reports as gone.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ended; }));
}

// Tells when the next step is due on the scheduler's clock. Waits until 12.5 and 14.0 give 12.5;
// any frame or operation wait gives minus infinity, as it has no known time and needs the coming
// frames; no waits give plus infinity.
double RoutineScheduler::NextResume() const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& entry : entries_) {
        if (entry->ended || entry->killed) continue;
        switch (entry->wait.kind) {
            case WaitKind::Seconds:
                next = std::min(next, entry->wait.until);
                break;
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame:
            case WaitKind::Operation:
                return -std::numeric_limits<double>::infinity();
            case WaitKind::None:
                break;
        }
    }
    return next;
}

// ---- jobs ----

struct JobHandle::State {
    Routine pending;
    std::string label;
    RoutineOwner owner;
    std::uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    std::weak_ptr<const void> schedulerLife;
    bool started = false;

    // A handle may outlive the scheduler, so the raw pointer is used only while the life token has
    // not expired.
    RoutineScheduler* LiveScheduler() const { return schedulerLife.expired() ? nullptr : scheduler; }
};

bool JobHandle::IsRunning() const {
    if (!state_ || !state_->started) return false;
    auto* scheduler = state_->LiveScheduler();
    return scheduler && scheduler->IsAlive(state_->id);
}

JobHandle JobScheduler::Make(Routine routine, std::string label, RoutineOwner owner) {
    JobHandle handle;
    handle.state_ = std::make_shared<JobHandle::State>();
    handle.state_->pending = std::move(routine);
    handle.state_->label = std::move(label);
    handle.state_->owner = std::move(owner);
    handle.state_->scheduler = &routines_;
    handle.state_->schedulerLife = routines_.Life();
    return handle;
}

void JobScheduler::Start(JobHandle& handle) {
    if (!handle.state_ || handle.state_->started) return;
    handle.state_->started = true;
    // Stored before the start because the first step runs inside Start, and that step may already
    // query or kill the job through its handle.
    handle.state_->id = routines_.NextId();
    routines_.Start(std::move(handle.state_->pending), handle.state_->owner, false, handle.state_->label);
}

void JobScheduler::Kill(JobHandle& handle) {
    if (!handle.state_) return;
    if (!handle.state_->started) {
        // Destroys the frame without running it. Marking the job as started then turns a later
        // Start into a no-op.
        handle.state_->pending = Routine();
        handle.state_->started = true;
        return;
    }
    if (auto* scheduler = handle.state_->LiveScheduler(); scheduler && handle.state_->id != 0)
        scheduler->Kill(handle.state_->id);
}

// The job may already have ended when the handle is returned, since its first step runs here.
JobHandle JobScheduler::Run(Routine routine, std::string label, RoutineOwner owner) {
    auto handle = Make(std::move(routine), std::move(label), std::move(owner));
    Start(handle);
    return handle;
}

}  // namespace engine
