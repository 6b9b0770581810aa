#include "platform/engine/game_object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/rect_transform.h"

namespace engine {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : type.name();
    std::free(raw);
    // Drop namespaces: the registered short name is what logs and layouts use.
    if (auto pos = name.rfind("::"); pos != std::string::npos && name.find('<') == std::string::npos)
        name = name.substr(pos + 2);
    return name;
}

GameObject::GameObject(Scene& scene, std::string name, GameObject* parent)
    : parent_(parent), scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

GameObject& GameObject::AddChild(std::string name, bool active) {
    auto child = std::make_unique<GameObject>(scene_, std::move(name), this);
    child->activeSelf_ = active;
    GameObject& ref = *child;
    children_.push_back(std::move(child));
    if (active && ActiveInHierarchy()) scene_.Activate(ref);
    return ref;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, std::string typeName) {
    Component& ref = *component;
    ref.object_ = this;
    ref.typeName_ = std::move(typeName);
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
    // Most objects carry a few components: one allocation for them instead of one per doubling.
    if (components_.empty()) components_.reserve(4);
    if (ref.ReachedBySwitches()) MarkReachedBySwitches(components_.size());
    components_.push_back(std::move(component));
    scene_.OnAttached(ref);
    return ref;
}

bool GameObject::WorkOutActiveInHierarchy() const {
    const std::uint64_t epoch = hierarchyEpoch.load(std::memory_order_relaxed);
    activeCached_ = activeSelf_ && !ended_ && (parent_ == nullptr || parent_->ActiveInHierarchy());
    activeEpoch_ = epoch;
    return activeCached_;
}

void GameObject::MarkReachedBySwitches(std::size_t index) {
    const bool first = reachedComponents_ == 0;
    reachedComponents_ |= std::uint64_t{1} << std::min<std::size_t>(index, 63);
    if (first)
        for (GameObject* o = this; o != nullptr; o = o->parent_) ++o->reachedInSubtree_;
}

void GameObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    // Every object's kept answer is out of date from here; this one's is known without asking its
    // ancestors again when it goes off, and is the parent's when it comes on.
    const std::uint64_t epoch = hierarchyEpoch.fetch_add(1, std::memory_order_relaxed) + 1;
    const bool nowActive = active && (parent_ == nullptr || parent_->ActiveInHierarchy());
    activeCached_ = nowActive;
    activeEpoch_ = epoch;
    if (nowActive == wasActive) return;
    if (nowActive)
        scene_.Activate(*this);
    else
        scene_.Deactivate(*this);
}

}  // namespace engine
