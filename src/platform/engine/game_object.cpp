#include "platform/engine/game_object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/scene.h"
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

namespace {

// Whether the components of a class are rectangles or canvases, found once per class: a failing
// dynamic_cast walks the class's whole hierarchy, and a scene attaches many components of few classes.
struct AttachKinds {
    bool rect = false;
    bool canvas = false;
};

const AttachKinds& KindsOf(const Component& component) {
    thread_local std::unordered_map<const std::type_info*, AttachKinds> known;
    auto [it, added] = known.try_emplace(&typeid(component));
    if (added)
        it->second = {dynamic_cast<const RectTransform*>(&component) != nullptr,
                      dynamic_cast<const Canvas*>(&component) != nullptr};
    return it->second;
}

}  // namespace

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
    const AttachKinds& kinds = KindsOf(ref);
    auto* rect = kinds.rect ? dynamic_cast<RectTransform*>(&ref) : nullptr;
    auto* canvas = kinds.canvas ? dynamic_cast<Canvas*>(&ref) : nullptr;
    if (rect && !rect_) rect_ = rect;
    if (canvas && !canvas_) canvas_ = canvas;
    // A new rectangle or canvas changes where this object's children are laid out.
    if (rect || canvas) RectTransform::MarkLayoutsChanged();
    // Most objects carry a few components: one allocation for them instead of one per doubling.
    if (components_.empty()) components_.reserve(4);
    if (ref.ReachedBySwitches()) MarkReachedBySwitches();
    components_.push_back(std::move(component));
    scene_.OnAttached(ref);
    return ref;
}

bool GameObject::ActiveInHierarchy() const {
    const std::uint64_t epoch = scene_.hierarchyEpoch_;
    if (activeEpoch_ != epoch) {
        activeCached_ = activeSelf_ && !ended_ && (parent_ == nullptr || parent_->ActiveInHierarchy());
        activeEpoch_ = epoch;
    }
    return activeCached_;
}

void GameObject::MarkReachedBySwitches() {
    if (switchesReachComponents_) return;
    switchesReachComponents_ = true;
    for (GameObject* o = this; o != nullptr; o = o->parent_) ++o->reachedInSubtree_;
}

void GameObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    ++scene_.hierarchyEpoch_;
    const bool nowActive = ActiveInHierarchy();
    if (nowActive == wasActive) return;
    if (nowActive)
        scene_.Activate(*this);
    else
        scene_.Deactivate(*this);
}

}  // namespace engine
