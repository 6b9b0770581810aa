#include "platform/engine/scene.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/log.h"
#include "platform/engine/visual_revision.h"
#include "platform/inject/container.h"
#include "platform/tween/tween_runner.h"

namespace engine {

namespace {

// Goes by each object's own flag, because activeInHierarchy_ is not set yet at this point. A child
// that is itself switched off cuts off everything below it. Parents come before their children.
void CollectActivating(GameObject& object, std::vector<GameObject*>& out) {
    if (!object.ActiveSelf()) return;
    out.push_back(&object);
    for (auto& child : object.Children()) CollectActivating(*child, out);
}

// Takes inactive objects too, since destruction covers the whole subtree.
void CollectAll(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (auto& child : object.Children()) CollectAll(*child, out);
}

// Empty parts are dropped: "/a//b/" gives a and b, and an empty path gives no parts. The parts are
// views into path and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Searches at every depth and goes on below a match, so that callers can see when a name is
// ambiguous. Objects marked destroyed are left out with all that is below them.
void FindDescendants(const GameObject& from, std::string_view name, std::vector<GameObject*>& out) {
    for (auto& child : from.Children()) {
        if (child->IsDestroyed()) continue;
        if (child->Name() == name) out.push_back(child.get());
        FindDescendants(*child, name, out);
    }
}

}  // namespace

// A hook is named at compile time, so that running it is a plain virtual call in the loop that
// runs it; what it raises is logged out of line.
template <void (Component::*Hook)()>
[[gnu::always_inline]] inline void Scene::RunHook(Component& component, const char* hook) {
    try {
        (component.*Hook)();
    } catch (...) {
        LogHookFailure(component, hook);
    }
}

namespace {

// Where the next scene's hierarchy epoch starts: each scene has a range of its own, above those of
// the scenes made before it, so that the visual revision, which adds a scene's epoch, never comes
// back to a value drawn from an earlier scene.
std::atomic<std::uint64_t> nextSceneEpochBase{0};
constexpr std::uint64_t kEpochsPerScene = std::uint64_t{1} << 40;

}  // namespace

Scene::Scene(Clock& clock, std::uint64_t seed)
    : clock_(clock),
      random_(seed),
      routines_(clock),
      jobs_(routines_),
      dispatcher_(routines_),
      tweens_(std::make_unique<tween::TweenRunner>()) {
    services_.clock = &clock_;
    services_.random = &random_;
    services_.input = &input_;
    services_.routines = &routines_;
    services_.jobs = &jobs_;
    services_.dispatcher = &dispatcher_;
    services_.tweens = tweens_.get();
    hierarchyEpoch_.count = nextSceneEpochBase.fetch_add(kEpochsPerScene, std::memory_order_relaxed) + 1;
}

Scene::~Scene() {
    tearingDown_ = true;
    // Nothing asks for the creation order while the scene ends; the list would only hold what
    // teardown frees.
    ordered_.clear();
    firstFramePending_.clear();
    everyFrame_.clear();
    routines_.KillAll();
    tweens_->KillAll();
    while (!roots_.empty()) Destroy(*roots_.back());
    graveyard_.clear();
}

GameObject& Scene::CreateRoot(std::string name, bool active, Placement placement) {
    auto object = GameObject::Make(*this, std::move(name), nullptr, active, placement);
    GameObject& ref = *object;
    roots_.push_back(std::move(object));
    if (active) Activate(ref);
    return ref;
}

void Scene::OnAttached(Component& component) {
    component.sequence_ = nextSequence_++;
    ordered_.push_back(&component);
    MarkVisualsChanged();
    if (!started_ || !component.Object().ActiveInHierarchy()) return;
    if (injector_) injector_->InjectInto(component);
    component.state_.created = true;
    RunHook<&Component::OnCreate>(component, "OnCreate");
    if (!component.state_.destroyed && component.Object().ActiveInHierarchy() && !component.state_.enabled) {
        component.state_.enabled = true;
        ListForFrames(component);
        if (component.state_.activationHooks & kEnableHook)
            RunHook<&Component::OnEnable>(component, "OnEnable");
    }
}

namespace {

bool SequenceBefore(std::uint64_t sequence, const Component* c) {
    return sequence < c->Sequence();
}

}  // namespace

// Tests of a component's state, each one load of its word: the fields a mask names (each bool
// field is one bit, as a bool holds 0 or 1) have the values that a second word gives them.
template <Component::State Mask, Component::State Values>
[[gnu::always_inline]] inline bool Scene::StateIs(const Component& c) {
    return (std::bit_cast<std::uint64_t>(c.state_) & std::bit_cast<std::uint64_t>(Mask)) ==
           std::bit_cast<std::uint64_t>(Values);
}

namespace {

using State = Component::State;
constexpr State kEnabled{.enabled = true, .frameHooks = 0, .activationHooks = 0};
constexpr State kCreatedEnabled{.created = true, .enabled = true, .frameHooks = 0, .activationHooks = 0};
constexpr State kCreatedEnabledFirstFrameDone{
    .created = true, .enabled = true, .firstFrameDone = true, .frameHooks = 0, .activationHooks = 0};
constexpr State kEnabledDestroyed{.enabled = true, .destroyed = true, .frameHooks = 0, .activationHooks = 0};
constexpr State kEnabledFirstFrameDestroyed{
    .enabled = true, .firstFrameDone = true, .destroyed = true, .frameHooks = 0, .activationHooks = 0};
constexpr State kLife{.created = true,
                      .enabled = true,
                      .firstFrameDone = true,
                      .destroyed = true,
                      .frameHooks = 0,
                      .activationHooks = 0};

}  // namespace

// Whether an entry still belongs in the first-frame list, and in the every-frame list.
[[gnu::always_inline]] inline bool Scene::AwaitsFirstFrame(const Component& c) {
    return StateIs<kEnabledFirstFrameDestroyed, kEnabled>(c);
}
[[gnu::always_inline]] inline bool Scene::ListedForFrames(const Component& c) {
    return StateIs<kEnabledDestroyed, kEnabled>(c);
}

void Scene::CloseWalkGap() {
    WalkGap& gap = walkGap_;
    if (gap.list == nullptr || gap.begin == gap.end) return;
    gap.list->erase(gap.list->begin() + static_cast<std::ptrdiff_t>(gap.begin),
                    gap.list->begin() + static_cast<std::ptrdiff_t>(gap.end));
    gap.end = gap.begin;
    // The entries behind the walk moved: it must look for its place again.
    ++frameListEdits_;
}

bool Scene::InsertInOrder(std::vector<Component*>& list, Component& component) {
    // The lists are kept in creation order; one under a walk is put back in order first.
    if (walkGap_.list == &list) CloseWalkGap();
    auto at = std::upper_bound(list.begin(), list.end(), component.Sequence(), SequenceBefore);
    if (at != list.begin() && *(at - 1) == &component) return false;
    list.insert(at, &component);
    return true;
}

void Scene::ListForFrames(Component& component) {
    if (tearingDown_) return;
    // Only a real insertion makes a walk under way look for its place again. A component still
    // listed from before it was switched off keeps its place.
    bool listed = false;
    if (component.state_.frameHooks != kNoFrameHooks && !component.state_.firstFrameDone)
        listed = InsertInOrder(firstFramePending_, component);
    if (component.state_.frameHooks & kEveryFrameHook)
        listed = InsertInOrder(everyFrame_, component) || listed;
    if (listed) ++frameListEdits_;
}

void Scene::UnlistFromFrames(Component& component) {
    // The entry stays where it is, skipped by the walks, until the end of the frame drops every such
    // entry in one pass: a page switching off a thousand components costs one pass, not a thousand
    // moves of the list's tail.
    if (component.state_.frameHooks != kNoFrameHooks) frameListsStale_ = true;
}

void Scene::DropStaleFromFrameLists() {
    if (!frameListsStale_) return;
    frameListsStale_ = false;
    CloseWalkGap();
    std::erase_if(firstFramePending_, [](const Component* c) { return !AwaitsFirstFrame(*c); });
    std::erase_if(everyFrame_, [](const Component* c) { return !ListedForFrames(*c); });
}

// Inlined into the walks: a call to it, with no effect the compiler can see, would be dropped.
[[gnu::always_inline]] inline void Scene::PrefetchAhead(Component* const* entries, std::size_t next,
                                                        std::size_t end) {
    // Entries some steps ahead: their component (the first lines, which hold the flags and the
    // fields the hooks of pages and controllers read), then, once that has had time to arrive, their
    // object's first two lines. What switches reach is made side by side in the scene's arena (an
    // object, then its list of components, then its components), so the object's lines bring its
    // list and the hardware's own prefetch streams along the rest.
    // The last entries of a walk go without: they are the few a long list ends with.
    constexpr std::size_t kComponent = 24, kObject = 12;
    if (next + kComponent < end) {
        const char* bytes = reinterpret_cast<const char*>(entries[next + kComponent]);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
        __builtin_prefetch(bytes + 128);
        __builtin_prefetch(bytes + 191);
        const char* object = reinterpret_cast<const char*>(entries[next + kObject]->object_);
        __builtin_prefetch(object);
        __builtin_prefetch(object + 64);
    }
}

template <bool Prefetch, class Ready, class Run, class Keep>
void Scene::WalkFrameList(std::vector<Component*>& list, std::uint64_t bound, Ready ready, Run run,
                          Keep keep) {
    // The entries from `next` to `end` are still to visit: those created before `bound`. Behind the
    // walk, the first `kept` entries are the ones kept; the gap up to `next` is dropped. The list
    // only changes under the walk by an insertion (counted in frameListEdits_), which closes the
    // gap first (walkGap_ tells it where the gap is while a hook runs); the walk then looks for its
    // place again. Between hooks the list stays where it is, so the walk keeps it at hand.
    // What was created in this frame is at the end of the list, and there is little of it.
    const auto endFrom = [&list, bound](std::size_t from) {
        std::size_t end = list.size();
        while (end > from && list[end - 1]->sequence_ >= bound) --end;
        return end;
    };
    std::uint64_t edits = frameListEdits_;
    Component** entries = list.data();
    std::size_t next = 0;
    std::size_t kept = 0;
    std::size_t end = endFrom(0);
    walkGap_.list = &list;
    while (next < end) {
        if constexpr (Prefetch) PrefetchAhead(entries, next, end);
        Component& c = *entries[next];
        // What no longer belongs is dropped unread beyond that; only what still belongs can be
        // ready for its hook.
        if (keep(c)) {
            if (ready(c)) {
                walkGap_.begin = kept;
                walkGap_.end = next;
                run(c);
                if (edits != frameListEdits_) [[unlikely]] {
                    // The gap ended before `c`, so `c` is still listed: dropped at the end of the
                    // frame if it no longer belongs.
                    CloseWalkGap();
                    if (!keep(c)) frameListsStale_ = true;
                    entries = list.data();
                    next = static_cast<std::size_t>(
                        std::upper_bound(list.begin(), list.end(), c.sequence_, SequenceBefore) -
                        list.begin());
                    kept = next;
                    end = endFrom(next);
                    edits = frameListEdits_;
                    continue;
                }
                if (keep(c)) entries[kept++] = &c;
            } else {
                entries[kept++] = &c;
            }
        }
        ++next;
    }
    if (kept != next) {
        walkGap_.begin = kept;
        walkGap_.end = next;
        CloseWalkGap();
    }
    walkGap_.list = nullptr;
}

Scene::LentObjectList::LentObjectList(Scene& scene) : scene_(scene), objects(scene.LendObjectList()) {}

Scene::LentObjectList::~LentObjectList() {
    --scene_.objectListsLent_;
}

std::vector<GameObject*>& Scene::LendObjectList() {
    if (objectListsLent_ == objectLists_.size())
        objectLists_.push_back(std::make_unique<std::vector<GameObject*>>());
    auto& list = *objectLists_[objectListsLent_++];
    list.clear();
    return list;
}

void Scene::Activate(GameObject& object) {
    MarkVisualsChanged();
    if (!started_) return;
    LentObjectList lent(*this);
    std::vector<GameObject*>& objects = lent.objects;
    CollectActivating(object, objects);
    CreateAndEnable(objects);
}

void Scene::CreateAndEnable(std::vector<GameObject*>& objects) {
    // Creation of the whole subtree first, so that an enabled hook may rely on the creation hooks
    // of its neighbours having run.
    for (auto* o : objects) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.state_.created || c.state_.destroyed || !o->ActiveInHierarchy()) continue;
            c.state_.created = true;
            RunHook<&Component::OnCreate>(c, "OnCreate");
        }
    }
    for (auto* o : objects) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.state_.created || c.state_.enabled || c.state_.destroyed || !o->ActiveInHierarchy())
                continue;
            c.state_.enabled = true;
            ListForFrames(c);
            if (c.state_.activationHooks & kEnableHook) RunHook<&Component::OnEnable>(c, "OnEnable");
        }
    }
}

void Scene::CollectReached(GameObject& object, std::vector<GameObject*>& out) {
    if (object.reachedInSubtree_ == 0) return;
    const bool reached = object.reachedComponents_ != 0;
    if (reached) out.push_back(&object);
    if (object.reachedInSubtree_ == (reached ? 1u : 0u)) return;  // none below
    // A long list's entries are asked for some steps ahead (see PrefetchAhead).
    constexpr std::size_t kAhead = 8;
    const auto& children = object.Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i + kAhead < children.size()) __builtin_prefetch(children[i + kAhead].get());
        if (children[i]->activeSelf_) CollectReached(*children[i], out);
    }
}

[[gnu::always_inline]] inline void Scene::DisableReached(GameObject& object) {
    object.ForEachReached([this](Component & c) __attribute__((always_inline)) {
        if (!StateIs<kEnabledDestroyed, kEnabled>(c)) return;
        c.state_.enabled = false;
        UnlistFromFrames(c);
        if (c.state_.ownsRoutines) routines_.KillOwnedBy(&c, true);
        if (c.state_.activationHooks & kDisableHook) RunHook<&Component::OnDisable>(c, "OnDisable");
    });
}

[[gnu::always_inline]] inline void Scene::Deactivate(GameObject& object) {
    // The subtree went inactive with the switch (ActiveInHierarchy asks the ancestors); what is left
    // is the components that have something to do, in the subtrees that hold one. The switch moved
    // the hierarchy's epoch, which moves the visual revision too.
    if (object.reachedInSubtree_ == (object.reachedComponents_ != 0 ? 1u : 0u)) {
        // Nothing below has anything to do (a page whose only such components are on its own
        // object): no list of objects to make.
        DisableReached(object);
        return;
    }
    DeactivateSubtree(object);
}

// Defined here, beside the scene's side of a switch, so that switching off an object with nothing
// below it to reach runs its disable hooks from this one call.
void GameObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    // Every object's kept answer is out of date from here; this one's is known without asking its
    // ancestors again when it goes off, and is the parent's when it comes on.
    const std::uint64_t epoch = ++scene_.hierarchyEpoch_.count;
    const bool nowActive = active && (parent_ == nullptr || parent_->ActiveInHierarchy());
    activeCached_ = nowActive;
    activeEpoch_ = epoch;
    if (nowActive == wasActive) return;
    if (nowActive)
        scene_.Activate(*this);
    else
        scene_.Deactivate(*this);
}

void Scene::DeactivateSubtree(GameObject& object) {
    LentObjectList lent(*this);
    std::vector<GameObject*>& objects = lent.objects;
    CollectReached(object, objects);
    // The objects were just read; their lists of components, then the first component each
    // switch reaches there, are asked for some steps ahead (see PrefetchAhead).
    constexpr std::size_t kList = 8, kComponent = 4;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        if (k + kList < objects.size()) __builtin_prefetch(objects[k + kList]->components_.data());
        if (k + kComponent < objects.size()) {
            const GameObject& ahead = *objects[k + kComponent];
            const auto first = static_cast<std::size_t>(std::countr_zero(ahead.reachedComponents_));
            if (first < ahead.components_.size()) __builtin_prefetch(ahead.components_[first].get());
        }
        DisableReached(*objects[k]);
    }
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    LentObjectList lent(*this);
    std::vector<GameObject*>& objects = lent.objects;
    CollectAll(object, objects);
    for (auto* o : objects) o->destroyed_ = true;
    MarkVisualsChanged();
    for (auto* o : objects) {
        for (auto& c : o->components_) {
            if (!c->state_.enabled) continue;
            c->state_.enabled = false;
            UnlistFromFrames(*c);
            if (c->state_.activationHooks & kDisableHook) RunHook<&Component::OnDisable>(*c, "OnDisable");
        }
    }
    for (auto* o : objects) {
        o->ended_ = true;
        ++hierarchyEpoch_.count;
        for (auto& c : o->components_) {
            if (c->state_.created) RunHook<&Component::OnDestroy>(*c, "OnDestroy");
            c->state_.destroyed = true;
            routines_.KillOwnedBy(c.get(), false);
            c->life_.reset();
            holes_ = true;
            UnlistFromFrames(*c);
        }
    }
    // Detach now, free at the end of the frame. The search runs from the back: teardown, and a
    // failed load, destroy the last root first.
    for (GameObject* p = object.parent_; p != nullptr; p = p->parent_)
        p->reachedInSubtree_ -= object.reachedInSubtree_;
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [&](auto& p) { return p.get() == &object; });
    if (it != siblings.rend()) {
        graveyard_.push_back(std::move(*it));
        siblings.erase(std::next(it).base());
    }
    if (tearingDown_) {
        graveyard_.clear();
    } else if (!started_) {
        FreeDestroyed();
    }
}

void Scene::LogHookFailure(const Component& component, const char* hook) {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("Exception in " + component.TypeName() + "." + hook + " on " + component.Object().Path() +
                   ": " + e.what());
    } catch (...) {
        Log::Error("Unknown exception in " + component.TypeName() + "." + hook + " on " +
                   component.Object().Path());
    }
}

void Scene::Start() {
    if (started_) return;
    started_ = true;
    LentObjectList lent(*this);
    std::vector<GameObject*>& objects = lent.objects;
    for (auto& root : roots_)
        if (root->ActiveInHierarchy()) CollectActivating(*root, objects);
    CreateAndEnable(objects);
}

void Scene::RunFrame() {
    clock_.BeginFrame();
    inFrame_ = true;
    // Waits begun during this frame remember it, so that "next frame" means a later one. The
    // scheduler counts frames from 1: a wait begun before the first frame ends in the first.
    const std::uint64_t routineFrame = frame_ + 1;
    routines_.SetFrame(routineFrame);

    // 1. input; whatever it does (a pressed look, a focus moved), a frame with input draws again
    const auto events = input_.BeginFrame();
    if (!events.empty() || input_.BackKeyDown()) MarkVisualsChanged();
    for (const auto& event : events) {
        if (!pointerHandler_) continue;
        try {
            pointerHandler_(*this, event);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception while delivering input: ") + e.what());
        }
    }
    for (NavKey key : input_.TakeKeys()) {
        if (!keyHandler_) continue;
        try {
            keyHandler_(*this, key);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception while delivering a key: ") + e.what());
        }
    }

    // 2. first frame; a component created by a hook of this frame waits for the next one
    // Each walk drops, as it goes, the entries that no longer belong (had their first frame,
    // switched off, destroyed) while it has them at hand: what the first-frame hooks switch off
    // leaves the every-frame list in that walk, not in a pass of its own at the end of the frame,
    // after the window's draw has filled the cache with other memory.
    const std::uint64_t createdBefore = nextSequence_;
    WalkFrameList<true>(
        firstFramePending_, createdBefore,
        [](const Component& c) {
            return StateIs<kLife, kCreatedEnabled>(c) && c.object_->ActiveInHierarchy();
        },
        [this](Component& c) {
            c.state_.firstFrameDone = true;
            RunHook<&Component::OnFirstFrame>(c, "OnFirstFrame");
        },
        [](const Component& c) { return AwaitsFirstFrame(c); });

    // 3. every frame
    for (auto& service : frameServices_) {
        try {
            service();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a frame service: ") + e.what());
        }
    }
    dispatcher_.Drain();
    // Its entries were read by the first-frame walk just before, and are few after the first frame:
    // nothing to ask for ahead.
    WalkFrameList<false>(
        everyFrame_, createdBefore,
        [](const Component& c) {
            return StateIs<kLife, kCreatedEnabledFirstFrameDone>(c) && c.object_->ActiveInHierarchy();
        },
        [this](Component& c) { RunHook<&Component::OnFrame>(c, "OnFrame"); },
        [](const Component& c) { return ListedForFrames(c); });

    // 4. routines
    routines_.ResumeWaiting(routineFrame);

    // 5. tweens
    tweens_->Advance(clock_.DeltaTime());

    // 6. draw
    if (draw_) draw_();

    // 7. end of frame
    routines_.ResumeEndOfFrame(routineFrame);

    FreeDestroyed();
    input_.EndFrame();
    clock_.EndFrame();
    ++frame_;
    inFrame_ = false;
}

double Scene::NextFrameWork() const {
    if (input_.Queued() || dispatcher_.Pending() > 0 || tweens_->ActiveCount() > 0) return kWorkNow;
    // The same tests as the frame's walks, which run a hook.
    for (const Component* c : firstFramePending_)
        if (!c->state_.destroyed && c->state_.enabled && !c->state_.firstFrameDone && c->IsActive())
            return kWorkNow;
    for (const Component* c : everyFrame_)
        if (!c->state_.destroyed && c->state_.enabled && c->state_.firstFrameDone && c->IsActive() &&
            c->FrameWorkPending())
            return kWorkNow;
    return routines_.NextResume();
}

void Scene::FreeDestroyed() {
    // The lists drop the destroyed in one pass before they are freed, so that destroying many costs
    // a pass per frame, not one per component.
    DropStaleFromFrameLists();
    if (holes_) {
        holes_ = false;
        std::erase_if(ordered_, [](const Component* c) { return c->state_.destroyed; });
    }
    graveyard_.clear();
}

void Scene::SetPaused(bool paused) {
    paused_ = paused;
    auto snapshot = ordered_;
    for (auto* c : snapshot) {
        if (c->state_.destroyed || !c->IsActive()) continue;
        try {
            c->OnPause(paused);
        } catch (const std::exception& e) {
            Log::Error("Exception in " + c->TypeName() + ".OnPause on " + c->Object().Path() + ": " +
                       e.what());
        }
    }
}

std::vector<Component*> Scene::AllComponents() const {
    std::vector<Component*> out;
    for (auto* c : ordered_)
        if (!c->state_.destroyed) out.push_back(c);
    return out;
}

namespace {

void CollectActive(const GameObject& object, std::vector<Component*>& out) {
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    for (const auto& c : object.Components())
        if (c->IsActive()) out.push_back(c.get());
    for (const auto& child : object.Children()) CollectActive(*child, out);
}

}  // namespace

std::vector<Component*> Scene::ActiveComponentsInDrawOrder() const {
    std::vector<Component*> out;
    for (const auto& root : roots_) CollectActive(*root, out);
    return out;
}

// Each part after the first may lie at any depth below the one before: "Menu/Ok" finds Ok inside a
// panel of Menu. A name with two matches is an error, not a choice of the first. On success error
// is left as it was.
GameObject* Scene::Find(std::string_view path, std::string* error) const {
    auto parts = SplitPath(path);
    auto fail = [&](std::string message) -> GameObject* {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (parts.empty()) return fail("empty object path");
    std::vector<GameObject*> matches;
    for (auto& root : roots_)
        if (!root->IsDestroyed() && root->Name() == parts[0]) matches.push_back(root.get());
    if (matches.empty()) return fail("no root object named '" + std::string(parts[0]) + "'");
    if (matches.size() > 1)
        return fail(std::to_string(matches.size()) + " root objects are named '" + std::string(parts[0]) +
                    "'");
    GameObject* current = matches[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        matches.clear();
        FindDescendants(*current, parts[i], matches);
        if (matches.empty())
            return fail("no object named '" + std::string(parts[i]) + "' below '" + current->Path() + "'");
        if (matches.size() > 1)
            return fail(std::to_string(matches.size()) + " objects named '" + std::string(parts[i]) +
                        "' below '" + current->Path() + "'");
        current = matches[0];
    }
    return current;
}

// Resolves a path relative to an object: "." stays, ".." goes to the parent, and an empty path
// gives the object itself. "../Title" goes up once, then looks for Title anywhere below the
// parent, the starting object's own subtree included.
GameObject* Scene::FindFrom(GameObject& from, std::string_view path, std::string* error) const {
    auto fail = [&](std::string message) -> GameObject* {
        if (error) *error = std::move(message);
        return nullptr;
    };
    GameObject* current = &from;
    std::vector<GameObject*> matches;
    for (auto part : SplitPath(path)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!current->Parent()) return fail("'" + current->Path() + "' has no parent");
            current = current->Parent();
            continue;
        }
        matches.clear();
        FindDescendants(*current, part, matches);
        if (matches.empty())
            return fail("no object named '" + std::string(part) + "' below '" + current->Path() + "'");
        if (matches.size() > 1)
            return fail(std::to_string(matches.size()) + " objects named '" + std::string(part) +
                        "' below '" + current->Path() + "'");
        current = matches[0];
    }
    return current;
}

}  // namespace engine
