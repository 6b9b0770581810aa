// Component: the base of everything attached to a scene object. Its hooks are virtuals that do
// nothing by default; a derived class need not call the base version unless the base says so.
//
//   OnCreate       once, when the component first becomes active (at scene start when its object is
//                  active then, else the first time its object is switched on); before OnEnable
//   OnEnable       each time its object becomes active in the hierarchy, inside the call that did it
//   OnFirstFrame   once, in the first-frame step of the first frame in which it is active
//   OnFrame        every frame while active, in the every-frame step, in creation order
//   OnDisable      each time its object stops being active, inside the call that did it
//   OnDestroy      once, when its object is destroyed (also at scene end), if OnCreate ran
//   OnPause        when the app is paused (true) or resumed (false)
//
// An exception escaping a hook is caught by the scene, logged with the component and hook, and the
// frame goes on. Inject() lists the component's injection points; the container calls it once.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene_arena.h"

namespace inject {
class Injector;
}

namespace engine {

class Component;
class GameObject;
class Scene;
struct Services;

// How an owner lets a component go: deleted, or, when it was made in a scene's arena
// (MakeComponent), destroyed in place, its memory staying with the arena.
struct ComponentDeleter {
    ComponentDeleter() = default;
    // An owner of a component made with plain `new` (std::make_unique) becomes one of these.
    template <class T>
    ComponentDeleter(std::default_delete<T>) {}  // NOLINT(google-explicit-constructor)
    void operator()(Component* component) const;
};
// What owns a component: its object's list, and whatever hands it to GameObject::Attach.
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

// The frame hooks a component's class overrides. The frame loop visits only components with one, so
// that a scene of many plain widgets costs no more per frame than the few that have work to do.
enum FrameHooks : std::uint8_t {
    kNoFrameHooks = 0,
    kFirstFrameHook = 1,
    kEveryFrameHook = 2,
    kAllFrameHooks = 3
};
// The enable and disable hooks a component's class overrides. Switching an object off reaches only
// the components that have work to do then (one of these hooks, a frame hook, or a routine of their
// own), so a page of many plain widgets switches off at the cost of its objects.
enum ActivationHooks : std::uint8_t {
    kNoActivationHooks = 0,
    kEnableHook = 1,
    kDisableHook = 2,
    kAllActivationHooks = 3
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& Object() const { return *object_; }
    Scene& GetScene() const;
    // The platform services of the running app (clock, input, files, ads ...).
    Services& Platform() const;

    template <class T>
    T* GetComponent() const;

    // Active: created, not destroyed, and its object active in the hierarchy.
    bool IsActive() const;
    bool IsDestroyed() const { return state_.destroyed; }
    bool IsCreated() const { return state_.created; }

    // A token that expires when the component is destroyed; routines, tweens and dispatched work
    // tied to the component hold it.
    std::weak_ptr<const void> Lifetime() const { return life_; }
    RoutineOwner AsOwner() const { return RoutineOwner{this, life_}; }

    // Starts a routine that belongs to this component: it ends when the object is switched off or
    // destroyed. Refused (logged) when the component is not active. Returns 0 when not running.
    std::uint64_t StartRoutine(Routine routine, std::string label = "routine");
    void StopRoutine(std::uint64_t id);

    // Makes and starts a job tied to this component's life (it outlives a switch-off, not a destroy).
    JobHandle RunJob(Routine routine, std::string label = "job");

    virtual void Inject(inject::Injector&) {}

    // The kinds of component that an object keeps at hand, because widgets ask for them constantly
    // (GameObject::GetComponent answers for them without a search).
    enum class Kept : std::uint8_t { Other, Rect, Canvas, CanvasGroup };
    virtual Kept KeptAs() const { return Kept::Other; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}
    // Whether OnFrame, run now with no new input, no post and no time gone by, could change anything.
    // A window whose frames have nothing to do stops turning them (Scene::NextFrameWork), so a class
    // whose OnFrame only answers input, or a state of its own that has not changed, says so here.
    virtual bool FrameWorkPending() const { return true; }

    // The registered type name (for logs and dumps).
    const std::string& TypeName() const { return typeName_; }

    // Which frame, enable and disable hooks to run; every one unless told before the component is
    // attached (AddComponent and the layout's factories tell it from the class, with DeclareHooksOf).
    std::uint8_t FrameHooks() const { return state_.frameHooks; }
    std::uint8_t ActivationHooks() const { return state_.activationHooks; }
    template <class T>
    void DeclareHooksOf();
    // Creation order within the scene: set when the component is attached, counting from 1.
    std::uint64_t Sequence() const { return sequence_; }

    // What the scene reads for every component it walks or switches, and only the scene (the state
    // itself is private): one word, so that the frame loop and a switch test what they need of it
    // with one load (Scene::StateIs).
    struct State {
        bool created = false;
        // The enable hook ran and the disable hook has not since. Kept up to date for the components
        // that switches reach; for the others (nothing to run) it stays set once they were first
        // enabled.
        bool enabled = false;
        bool firstFrameDone = false;
        bool destroyed = false;
        bool ownsRoutines = false;  // it started a routine that ends when it is switched off
        std::uint8_t frameHooks = kAllFrameHooks;
        std::uint8_t activationHooks = kAllActivationHooks;
        bool inArena = false;  // made in a scene's arena: destroyed in place, never deleted
    };
    static_assert(sizeof(State) == sizeof(std::uint64_t));

private:
    friend class GameObject;
    friend class Scene;
    friend struct ComponentDeleter;
    template <class T, class... Args>
    friend std::unique_ptr<T, ComponentDeleter> MakeComponent(SceneArena* arena, Args&&... args);

    // Whether switching its object on or off has anything to do with this component.
    bool ReachedBySwitches() const {
        return state_.frameHooks != kNoFrameHooks || state_.activationHooks != kNoActivationHooks ||
               state_.ownsRoutines;
    }

    // What the scene reads for every component it switches sits together at the front.
    GameObject* object_ = nullptr;
    State state_;  // see State
    std::uint64_t sequence_ = 0;
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
    std::string typeName_;
};

// The frame hooks that T overrides: a hook T (or a base between it and Component) declares, or one it
// hides from view, counts as overridden.
template <class T>
constexpr std::uint8_t FrameHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint8_t hooks = kNoFrameHooks;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>; })
        hooks |= kFirstFrameHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>; })
        hooks |= kEveryFrameHook;
    return hooks;
}

// The enable and disable hooks that T overrides, counted as FrameHooksOf counts.
template <class T>
constexpr std::uint8_t ActivationHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint8_t hooks = kNoActivationHooks;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>; })
        hooks |= kEnableHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>; })
        hooks |= kDisableHook;
    return hooks;
}

// Whether switches reach every component of class T (see Component::ReachedBySwitches), by its hooks.
template <class T>
constexpr bool ReachedBySwitchesOf() {
    return FrameHooksOf<T>() != kNoFrameHooks || ActivationHooksOf<T>() != kNoActivationHooks;
}

// A T on the heap, or in `arena` when one is given; its owner lets it go the right way for either.
template <class T, class... Args>
std::unique_ptr<T, ComponentDeleter> MakeComponent(SceneArena* arena, Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    if (arena == nullptr) return std::unique_ptr<T, ComponentDeleter>(new T(std::forward<Args>(args)...));
    T* component = ::new (arena->Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    component->Component::state_.inArena = true;
    return std::unique_ptr<T, ComponentDeleter>(component);
}

template <class T>
void Component::DeclareHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    state_.frameHooks = FrameHooksOf<T>();
    state_.activationHooks = ActivationHooksOf<T>();
}

}  // namespace engine
