/*
 * Builds the tree of scene objects and the component buffers they own. AddChild makes a child
 * through Make, on the heap or in the scene's arena, and Attach links a component to its object
 * before the scene hears of it. Two records keep switches cheap: an active state cached for one
 * hierarchy epoch, and a bit mask with subtree counts that shows where a switch has work. Objects
 * and buffers each remember whether their memory is the arena's, which decides how they are
 * released.
 */
#include "platform/engine/game_object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/rect_transform.h"

namespace engine {

// "engine::Canvas" becomes "Canvas". A name with template arguments stays whole, since the last
// "::" may lie inside them: cutting "a::Box<b::C>" there would leave "C>".
std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : type.name();
    // The demangler allocates its result with malloc, and name holds a copy by now; freeing null
    // after a failure does nothing.
    std::free(raw);
    // Drop namespaces: the registered short name is what logs and layouts use.
    if (auto pos = name.rfind("::"); pos != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(pos + 2);
    return name;
}

ComponentList::~ComponentList() {
    // In order, each slot emptied before its component goes, as a component's destructor may
    // still look at its object's list.
    for (Owner& component : *this) {
        component.reset();
        component.~Owner();
    }
    if (!inArena_) ::operator delete(items_);
}

void ComponentList::Reserve(std::size_t capacity, SceneArena* arena) {
    // No elements are moved here, so a list already in use keeps its buffer.
    if (!empty() || capacity <= capacity_) return;
    void* memory = arena != nullptr ? arena->Allocate(capacity * sizeof(Owner), alignof(Owner))
                                    : ::operator new(capacity * sizeof(Owner));
    if (!inArena_) ::operator delete(items_);
    items_ = static_cast<Owner*>(memory);
    capacity_ = static_cast<std::uint32_t>(capacity);
    inArena_ = arena != nullptr;
}

void ComponentList::PushBack(Owner component) {
    // Room reserved for 3 grows to 6 at the fourth component, and an empty list without room
    // starts at 4.
    if (size_ == capacity_) {
        // Past the room kept: a larger buffer on the heap (an arena's buffer stays where it is).
        const std::size_t capacity = capacity_ == 0 ? 4 : 2 * std::size_t{capacity_};
        auto* items = static_cast<Owner*>(::operator new(capacity * sizeof(Owner)));
        // The new buffer is raw memory, so each pointer is constructed in place from the old one,
        // whose emptied slot is then ended by hand.
        for (std::uint32_t i = 0; i < size_; ++i) {
            ::new (items + i) Owner(std::move(items_[i]));
            items_[i].~Owner();
        }
        if (!inArena_) ::operator delete(items_);
        items_ = items;
        capacity_ = static_cast<std::uint32_t>(capacity);
        inArena_ = false;
    }
    ::new (items_ + size_) Owner(std::move(component));
    ++size_;
}

// activeEpoch_ starts at 0 and a scene's count at 1 or more, so the first question about the
// active state is worked out, not read from the cache.
GameObject::GameObject(Scene& scene, std::string name, GameObject* parent)
    : hierarchyEpoch_(scene.hierarchyEpoch_), parent_(parent), scene_(scene), name_(std::move(name)) {}

// Members go in reverse order of declaration, so the children are destroyed before this object's
// own components.
GameObject::~GameObject() = default;

void ObjectDeleter::operator()(GameObject* object) const {
    if (object->inArena_)
        object->~GameObject();
    else
        delete object;
}

ObjectPtr GameObject::Make(Scene& scene, std::string name, GameObject* parent, bool active,
                           Placement placement) {
    ObjectPtr object;
    SceneArena* arena = placement.inArena ? &scene.arena_ : nullptr;
    if (arena != nullptr) {
        void* memory = arena->Allocate(sizeof(GameObject), alignof(GameObject));
        object.reset(::new (memory) GameObject(scene, std::move(name), parent));
        // Set before Reserve, which may throw: the deleter would otherwise pass arena memory to
        // delete.
        object->inArena_ = true;
    } else {
        object.reset(new GameObject(scene, std::move(name), parent));
    }
    object->activeSelf_ = active;
    if (placement.components > 0) object->components_.Reserve(placement.components, arena);
    return object;
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

GameObject& GameObject::AddChild(std::string name, bool active, Placement placement) {
    auto child = Make(scene_, std::move(name), this, active, placement);
    GameObject& ref = *child;
    children_.push_back(std::move(child));
    // The child is already in children_ here, so code run by the activation can find it. Under an
    // inactive parent it waits for a later switch.
    if (active && ActiveInHierarchy()) scene_.Activate(ref);
    return ref;
}

Component& GameObject::Attach(ComponentPtr component, std::string typeName) {
    Component& ref = *component;
    ref.object_ = this;
    ref.typeName_ = std::move(typeName);
    // The first of each kind is kept and later ones only join the list. The casts are unchecked,
    // so KeptAs must tell the truth about the class.
    switch (ref.KeptAs()) {
        case Component::Kept::Rect:
            if (!rect_) rect_ = static_cast<RectTransform*>(&ref);
            break;
        case Component::Kept::Canvas:
            if (!canvas_) canvas_ = static_cast<Canvas*>(&ref);
            break;
        case Component::Kept::CanvasGroup:
            if (!canvasGroup_) canvasGroup_ = static_cast<CanvasGroup*>(&ref);
            break;
        case Component::Kept::Other:
            break;
    }
    // A new rectangle or canvas changes where this object's children are laid out.
    if (ref.KeptAs() == Component::Kept::Rect || ref.KeptAs() == Component::Kept::Canvas)
        RectTransform::MarkLayoutsChanged();
    // The size before the push is the index the component is about to get, so this must come
    // before PushBack.
    if (ref.ReachedBySwitches()) MarkReachedBySwitches(components_.size());
    components_.PushBack(std::move(component));
    scene_.OnAttached(ref);
    return ref;
}

bool GameObject::WorkOutActiveInHierarchy() const {
    const std::uint64_t epoch = hierarchyEpoch_.count;
    // Asking the parent fills its cache as well, so a sibling asked in the same epoch climbs just
    // one level.
    activeCached_ = activeSelf_ && !ended_ && (parent_ == nullptr || parent_->ActiveInHierarchy());
    activeEpoch_ = epoch;
    return activeCached_;
}

void GameObject::MarkReachedBySwitches(std::size_t index) {
    // Ancestors count objects, not components: marking indexes 0 and 2 sets bits 0 and 2 but
    // raises each count by one. Index 70 shares bit 63.
    const bool first = reachedComponents_ == 0;
    reachedComponents_ |= std::uint64_t{1} << std::min<std::size_t>(index, 63);
    if (first)
        for (GameObject* o = this; o != nullptr; o = o->parent_) ++o->reachedInSubtree_;
}

}  // namespace engine
