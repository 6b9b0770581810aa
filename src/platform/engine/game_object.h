// GameObject: a named node of the scene with a parent, children, an own active flag and the
// active-in-hierarchy state, and a list of components. Children and components are owned here.
// Switching an object on or off runs the enabled or disabled hooks of the components of it and of
// its descendants that change state, inside SetActive. Main thread only.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_arena.h"

namespace engine {

class RectTransform;
class Canvas;
class CanvasGroup;
std::string DemangledName(const std::type_info& type);

// Counts the switches and destructions of one scene's objects, after each of which an object works
// out ActiveInHierarchy again. Each scene has its own, moved by a plain increment on the thread
// that uses the scene; each object reaches it through its first line. A scene's counts start
// above those of every scene made before it (see Scene::Scene).
struct HierarchyEpoch {
    std::uint64_t count = 1;
};

class GameObject;
// How an owner (a parent, the scene) lets an object go: deleted, or, when it was made in the
// scene's arena, destroyed in place, its memory staying with the arena.
struct ObjectDeleter {
    void operator()(GameObject* object) const;
};
using ObjectPtr = std::unique_ptr<GameObject, ObjectDeleter>;

// Where an object is made (Scene::CreateRoot, GameObject::AddChild): in the scene's arena when a
// switch or a first frame will read it (the layout loader knows, from its components' classes),
// with room for the components it will hold.
struct Placement {
    bool inArena = false;
    std::uint32_t components = 0;
};

// The components of an object in the order attached, owned here: a buffer of pointers on the heap,
// or, for an object made in the arena, in the arena right after the object. Half the size of a
// vector, so that it fits in the object's first line with what a switch reads.
class ComponentList {
public:
    using Owner = ComponentPtr;
    ComponentList() = default;
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Owner* data() const { return items_; }
    Owner* begin() const { return items_; }
    Owner* end() const { return items_ + size_; }
    Owner& operator[](std::size_t i) const { return items_[i]; }

    // Room for `capacity` components, in `arena` if one is given (the list must be empty).
    void Reserve(std::size_t capacity, SceneArena* arena);
    void PushBack(Owner component);

private:
    Owner* items_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ : 31 = 0;
    std::uint32_t inArena_ : 1 = 0;  // the buffer is the arena's
};

class alignas(64) GameObject {
public:
    GameObject(Scene& scene, std::string name, GameObject* parent);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    GameObject* Parent() const { return parent_; }
    const std::vector<ObjectPtr>& Children() const { return children_; }
    Scene& GetScene() const { return scene_; }
    // Names from the root, joined by '/'.
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor active (and not destroyed). Worked out from the ancestors when
    // asked and kept until the next switch in any scene, so that switching an object costs nothing
    // per descendant.
    bool ActiveInHierarchy() const {
        const std::uint64_t epoch = hierarchyEpoch_.count;
        if (activeEpoch_ == epoch) return activeCached_;
        // Each switch moves the epoch, so a frame that switches a thousand pages off asks each
        // page's object again: a root's answer is its own flags, worked out in place.
        if (parent_ == nullptr) {
            activeCached_ = activeSelf_ && !ended_;
            activeEpoch_ = epoch;
            return activeCached_;
        }
        return WorkOutActiveInHierarchy();
    }
    bool IsDestroyed() const { return destroyed_; }
    // Whether a canvas group was ever attached (it is kept at hand from then on, destroyed or not):
    // most objects never hold one, and a walk that looks for them passes those over at no cost.
    bool EverHeldCanvasGroup() const { return canvasGroup_ != nullptr; }
    void SetActive(bool active);

    GameObject& AddChild(std::string name, bool active = true, Placement placement = {});

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = MakeComponent<T>(nullptr, std::forward<Args>(args)...);
        component->template DeclareHooksOf<T>();
        T& ref = *component;
        Attach(std::move(component), DemangledName(typeid(T)));
        return ref;
    }
    // Attaches a component built elsewhere (the layout loader's factories).
    Component& Attach(ComponentPtr component, std::string typeName);

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, RectTransform>)
            return Live<T>(rect_);
        else if constexpr (std::is_same_v<T, Canvas>)
            return Live<T>(canvas_);
        else if constexpr (std::is_same_v<T, CanvasGroup>)
            return Live<T>(canvasGroup_);
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state_.destroyed) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->state_.destroyed) out.push_back(t);
        return out;
    }
    // Depth-first from this object itself; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    std::span<const ComponentPtr> Components() const { return {components_.begin(), components_.end()}; }

    // The object's rectangle transform, if it has one (cached: widgets ask for it constantly).
    RectTransform* Rect() const { return rect_; }
    // The first Canvas attached, if any: layout asks for it at every level of every rectangle.
    Canvas* CanvasOf() const { return canvas_; }

private:
    friend class Scene;
    friend class Component;

    // An object of `scene`, made as `placement` says; how Scene::CreateRoot and AddChild make one.
    friend struct ObjectDeleter;
    static ObjectPtr Make(Scene& scene, std::string name, GameObject* parent, bool active,
                          Placement placement);

    // A kept component can be destroyed only with its object, after the object has ended: until
    // then the component itself need not be read.
    template <class T>
    T* Live(T* component) const {
        if (!ended_) return component;
        return component != nullptr && !component->IsDestroyed() ? component : nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren(out, includeInactive);
    }

    bool WorkOutActiveInHierarchy() const;

    // Notes that the component at `index` is reached by switches (Component::ReachedBySwitches).
    void MarkReachedBySwitches(std::size_t index);
    // Runs visit(component) for each component that switches reach, in the order attached.
    template <class Visit>
    void ForEachReached(Visit visit);

    // The first 64 bytes (the object starts a cache line) hold what a switch and a page's first
    // frame read: the flags, the active state and its epoch, the scene's epoch, the parent, the
    // components and the canvas group. A switched page costs one line of its object.
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool ended_ = false;  // destroyed and past its disable hooks: inactive from then on
    mutable bool activeCached_ = false;
    // How many objects of the subtree (this one included) have reachedComponents_: a switch
    // looks only into the subtrees that hold one.
    std::uint32_t reachedInSubtree_ = 0;
    // Which of its components switches reach: bit i for the component at index i, the last bit
    // for any at index 63 or later. None: a switch has nothing to do here.
    std::uint64_t reachedComponents_ = 0;
    mutable std::uint64_t activeEpoch_ = 0;  // the scene's hierarchy epoch activeCached_ is from
    const HierarchyEpoch& hierarchyEpoch_;   // the scene's
    GameObject* parent_;
    ComponentList components_;
    CanvasGroup* canvasGroup_ = nullptr;  // the first of each kind attached (Component::KeptAs)
    RectTransform* rect_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::vector<ObjectPtr> children_;
    Scene& scene_;
    std::string name_;
    bool inArena_ = false;  // made in the scene's arena: destroyed in place, never deleted
};

template <class Visit>
[[gnu::always_inline]] inline void GameObject::ForEachReached(Visit visit) {
    // The bits as they were when the switch came here; the last one, for the components past the
    // 63rd, is looked at once, after the others.
    constexpr int kLast = 63;
    const std::uint64_t reached = reachedComponents_;
    for (std::uint64_t bits = reached & ~(std::uint64_t{1} << kLast); bits != 0; bits &= bits - 1)
        visit(*components_[static_cast<std::size_t>(std::countr_zero(bits))]);
    if (reached >> kLast) [[unlikely]] {
        for (std::size_t i = kLast; i < components_.size(); ++i)
            if (components_[i]->ReachedBySwitches()) visit(*components_[i]);
    }
}

template <class T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace engine
