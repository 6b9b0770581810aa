/*
 * Destroys an object's direct children from a copied pointer list, so removals cannot disturb the
 * loop over them.
 */
#include "core/extension_methods.h"

#include "platform/engine/scene.h"

void ExtensionMethods::ClearChildren(engine::GameObject& t) {
    std::vector<engine::GameObject*> children;
    children.reserve(t.Children().size());
    for (const auto& child : t.Children()) children.push_back(child.get());
    for (auto* child : children) t.GetScene().Destroy(*child);
}
