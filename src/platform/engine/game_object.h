// GameObject: a named node of the scene with a parent, children, an own active flag and the
// active-in-hierarchy state, and a list of components. Children and components are owned here.
// Switching an object on or off runs the enabled or disabled hooks of the components of it and of
// its descendants that change state, inside SetActive. Main thread only.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class RectTransform;
class Canvas;
class CanvasGroup;
std::string DemangledName(const std::type_info& type);

// Counts the switches and destructions of every scene, after which each object works out
// ActiveInHierarchy again. One for the process rather than one in each scene, so that the answer
// is read from the object's own first line alone; a count never repeats, so a scene may move
// between threads (each is used by one at a time).
inline constinit std::atomic<std::uint64_t> hierarchyEpoch{1};

class alignas(64) GameObject {
public:
    GameObject(Scene& scene, std::string name, GameObject* parent);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    GameObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    Scene& GetScene() const { return scene_; }
    // Names from the root, joined by '/'.
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every ancestor active (and not destroyed). Worked out from the ancestors when
    // asked and kept until the next switch in any scene, so that switching an object costs nothing
    // per descendant.
    bool ActiveInHierarchy() const {
        if (activeEpoch_ == hierarchyEpoch.load(std::memory_order_relaxed)) return activeCached_;
        return WorkOutActiveInHierarchy();
    }
    bool IsDestroyed() const { return destroyed_; }
    void SetActive(bool active);

    GameObject& AddChild(std::string name, bool active = true);

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->template DeclareHooksOf<T>();
        T& ref = *component;
        Attach(std::move(component), DemangledName(typeid(T)));
        return ref;
    }
    // Attaches a component built elsewhere (the layout loader's factories).
    Component& Attach(std::unique_ptr<Component> component, std::string typeName);

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, RectTransform>)
            return Live<T>(rect_);
        else if constexpr (std::is_same_v<T, Canvas>)
            return Live<T>(canvas_);
        else if constexpr (std::is_same_v<T, CanvasGroup>)
            return Live<T>(canvasGroup_);
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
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
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // The object's rectangle transform, if it has one (cached: widgets ask for it constantly).
    RectTransform* Rect() const { return rect_; }
    // The first Canvas attached, if any: layout asks for it at every level of every rectangle.
    Canvas* CanvasOf() const { return canvas_; }

private:
    friend class Scene;
    friend class Component;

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
    // Runs visit(component) for each component marked reached, in the order attached.
    template <class Visit>
    void ForEachReached(Visit visit);

    // The first 64 bytes (the object starts a cache line) hold what a switch and a page's first
    // frame read: the flags, the active state and its epoch, the parent, the components and the
    // canvas group. A switched page costs one line of its object.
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
    GameObject* parent_;
    std::vector<std::unique_ptr<Component>> components_;
    CanvasGroup* canvasGroup_ = nullptr;  // the first of each kind attached (Component::KeptAs)
    RectTransform* rect_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Scene& scene_;
    std::string name_;
};

template <class Visit>
void GameObject::ForEachReached(Visit visit) {
    constexpr int kLast = 63;
    for (std::uint64_t bits = reachedComponents_; bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        if (bit < kLast) {
            visit(*components_[static_cast<std::size_t>(bit)]);
            continue;
        }
        for (std::size_t i = kLast; i < components_.size(); ++i) visit(*components_[i]);
    }
}

template <class T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace engine
