// Scene: the object tree of a running app and the frame loop that drives it.
//
// One frame, in this order (RunFrame):
//   1. input        queued taps become button clicks and toggle changes, then navigation keys
//                   move or use the focus; the back key is down
//   2. first frame  OnFirstFrame of every active component that has not had it, in creation order
//   3. every frame  the host's per-frame services (HTTP polling, SDK ticks), then the main-thread
//                   dispatcher drains its queue, then OnFrame of every active component, in creation
//                   order
//   4. routines     routines whose wait is over resume (timed waits, next frame, operations)
//   5. tweens       tweens and sequences advance by the frame's delta time
//   6. draw         the host draws (desktop only)
//   7. end of frame routines waiting for the end of the frame resume
// Then destroyed objects are freed and time advances. Freeing comes last so that nothing running in
// the frame can touch freed memory; a destroyed object gets no hook after its OnDestroy.
//
// Before Start() the tree can be built freely (the layout loader does so) and no hook runs; Start()
// runs OnCreate then OnEnable for every component whose object is active. Main thread only.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene_arena.h"
#include "platform/engine/services.h"

namespace inject {
class Container;
}

namespace engine {

class Scene {
public:
    // The scene keeps a reference to the clock; the host owns it and may drive it (virtual time).
    explicit Scene(Clock& clock, std::uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& CreateRoot(std::string name, bool active = true, Placement placement = {});
    const std::vector<ObjectPtr>& Roots() const { return roots_; }
    // Destroys the object and its descendants at once: OnDisable (if enabled) and OnDestroy (if
    // created) run inside this call; the memory is freed at the end of the frame.
    void Destroy(GameObject& object);

    // Finds one object by a path: the first name is a root, each later name an object anywhere
    // below the one before. Fills `error` and returns null unless exactly one object matches.
    GameObject* Find(std::string_view path, std::string* error = nullptr) const;
    // The same search below a given object ("." stays, ".." goes up).
    GameObject* FindFrom(GameObject& from, std::string_view path, std::string* error = nullptr) const;

    // Where the layout loader makes the components that switches reach (see SceneArena).
    SceneArena& Arena() { return arena_; }
    const SceneArena& Arena() const { return arena_; }

    void SetInjector(inject::Container* container) { injector_ = container; }
    inject::Container* Injector() const { return injector_; }

    void Start();
    bool Started() const { return started_; }
    void RunFrame();
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    // Host hooks: per-frame services (step 3) and drawing (step 6).
    void AddFrameService(std::function<void()> service) { frameServices_.push_back(std::move(service)); }
    void SetDrawHook(std::function<void()> draw) { draw_ = std::move(draw); }
    // Input delivery (step 1) is the widget layer's: it turns pointer events into clicks.
    void SetPointerHandler(std::function<void(Scene&, const PointerEvent&)> handler) {
        pointerHandler_ = std::move(handler);
    }
    void SetKeyHandler(std::function<void(Scene&, NavKey)> handler) { keyHandler_ = std::move(handler); }

    Services& Platform() { return services_; }
    Clock& Time() const { return clock_; }
    Random& Rand() { return random_; }
    engine::Input& GetInput() { return input_; }
    RoutineScheduler& Routines() { return routines_; }
    JobScheduler& Jobs() { return jobs_; }
    MainThreadDispatcher& Dispatcher() { return dispatcher_; }
    tween::TweenRunner& Tweens() { return *tweens_; }

    // When a frame next has work of its own, as a time of the clock, asked between frames: the
    // earliest timed wait of a routine, or kWorkNow while anything waits for a frame (queued input, a
    // pending first frame, an every-frame hook with work pending, a posted entry, a routine waiting
    // for a frame, the end of one or an operation, a tween), or kNoWork when only input or a post
    // can give one work. A host that draws adds its own state; the frame services are the host's.
    static constexpr double kWorkNow = -std::numeric_limits<double>::infinity();
    static constexpr double kNoWork = std::numeric_limits<double>::infinity();
    double NextFrameWork() const;

    // The index of the frame running now (or of the next one, between frames).
    std::uint64_t FrameCount() const { return frame_; }
    // Whether RunFrame is under way (false between frames, and before the first).
    bool InFrame() const { return inFrame_; }

    // How many switches and destructions of objects this scene has had, counted from where every
    // scene made before it stopped (see HierarchyEpoch).
    std::uint64_t HierarchyEpochCount() const { return hierarchyEpoch_.count; }

    // Every live component in creation order (for the injector, dumps and invariant checks).
    std::vector<Component*> AllComponents() const;
    // The active ones among them (created, not destroyed, on an object active in the hierarchy) in
    // draw order (the roots in turn, each object's before its children's), found by walking down the
    // active objects only: a switched-off page costs one look, whatever it holds. What taps and the
    // keyboard's focus look through.
    std::vector<Component*> ActiveComponentsInDrawOrder() const;

private:
    friend class GameObject;

    void OnAttached(Component& component);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    // Deactivate's way for an object with objects below it that switches reach.
    void DeactivateSubtree(GameObject& object);
    // Runs the disable side of a switch for the components of `object` that switches reach.
    void DisableReached(GameObject& object);
    void CreateAndEnable(std::vector<GameObject*>& objects);
    // The objects of a subtree, in tree order, with a component that a switch reaches; through the
    // children that are on themselves.
    static void CollectReached(GameObject& object, std::vector<GameObject*>& out);
    template <void (Component::*Hook)()>
    void RunHook(Component& component, const char* hook);
    // Logs the exception being handled, which escaped `hook` of `component`.
    [[gnu::cold]] static void LogHookFailure(const Component& component, const char* hook);
    // Keep the frame loop's lists to the enabled components: called as a component is enabled and
    // as it is disabled or destroyed.
    void ListForFrames(Component& component);
    void UnlistFromFrames(Component& component);
    // Whether an entry still belongs in the first-frame list, in the every-frame list.
    static bool AwaitsFirstFrame(const Component& c);
    static bool ListedForFrames(const Component& c);
    template <Component::State Mask, Component::State Values>
    static bool StateIs(const Component& c);
    // Drops the entries of the switched-off, the destroyed and (from the first-frame list) those
    // that had their first frame; at the end of a frame.
    void DropStaleFromFrameLists();
    // Puts `component` into `list` in creation order, unless it is there; false if it was.
    bool InsertInOrder(std::vector<Component*>& list, Component& component);
    // Visits the components of a frame list in creation order, those created before `bound` only, and
    // runs `run` on those `ready` for it, while the hooks it runs may enable, disable and destroy
    // others (each edit of the lists is noticed). Behind itself the walk keeps only the entries that
    // `keep` says still belong, so that the lists need no second pass for what the walk has just read.
    template <bool Prefetch, class Ready, class Run, class Keep>
    void WalkFrameList(std::vector<Component*>& list, std::uint64_t bound, Ready ready, Run run, Keep keep);
    // While a walk runs a hook, entries [begin, end) of its list are the ones it has passed and
    // dropped; what inserts into that list closes the gap first, so that the list is in order again.
    struct WalkGap {
        std::vector<Component*>* list = nullptr;
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    void CloseWalkGap();
    // Asks for the memory of the entries a walk visits next, so that, on the first frame after a
    // long load (a thousand pages switching off, each out of the cache), their misses overlap
    // instead of coming one at a time. A hint only: it changes nothing the walk does.
    static void PrefetchAhead(Component* const* entries, std::size_t next, std::size_t end);
    void DestroyTree(GameObject& object);
    // A list of objects lent to a switch or a destruction for as long as it runs (a hook may start
    // another inside it); the lists keep their room for the next one, so a switch allocates nothing.
    struct LentObjectList {
        explicit LentObjectList(Scene& scene);
        ~LentObjectList();
        LentObjectList(const LentObjectList&) = delete;
        LentObjectList& operator=(const LentObjectList&) = delete;
        Scene& scene_;
        std::vector<GameObject*>& objects;
    };
    std::vector<GameObject*>& LendObjectList();
    void FreeDestroyed();

    Clock& clock_;
    Random random_;
    engine::Input input_;
    RoutineScheduler routines_;
    JobScheduler jobs_;
    MainThreadDispatcher dispatcher_;
    std::unique_ptr<tween::TweenRunner> tweens_;
    Services services_;

    // Where the objects and components that switches reach are made (see SceneArena); it goes
    // after every object.
    SceneArena arena_;
    HierarchyEpoch hierarchyEpoch_;
    std::vector<ObjectPtr> roots_;
    std::vector<Component*> ordered_;  // creation order; destroyed ones until the end of the frame
    // The enabled components that the frame loop visits, in creation order: the ones with a frame
    // hook that have not had their first frame yet, and the ones with the every-frame hook. Switched-off
    // pages and their widgets cost a frame nothing. An entry that no longer belongs (switched off,
    // destroyed, first frame had) is skipped by the walks and dropped at the end of the frame.
    std::vector<Component*> firstFramePending_;
    std::vector<Component*> everyFrame_;
    std::uint64_t frameListEdits_ = 0;  // counts insertions into the two lists, for a walk under way
    WalkGap walkGap_;
    bool frameListsStale_ = false;  // an entry of the two lists no longer belongs there
    std::vector<ObjectPtr> graveyard_;
    std::vector<std::unique_ptr<std::vector<GameObject*>>> objectLists_;
    std::size_t objectListsLent_ = 0;
    std::vector<std::function<void()>> frameServices_;
    std::function<void()> draw_;
    std::function<void(Scene&, const PointerEvent&)> pointerHandler_;
    std::function<void(Scene&, NavKey)> keyHandler_;
    inject::Container* injector_ = nullptr;
    std::uint64_t frame_ = 0;
    std::uint64_t nextSequence_ = 1;
    bool started_ = false;
    bool inFrame_ = false;
    bool paused_ = false;
    bool tearingDown_ = false;
    bool holes_ = false;  // a component was destroyed since the lists were last compacted
};

}  // namespace engine
