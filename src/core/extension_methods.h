// ExtensionMethods: scene-tree helpers: the components of a type below an object (never the object's
// own), the first of them as an ordinary children search sees it, and destroying an object's children.
// They search only when called and keep nothing.
#pragma once

#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

class ExtensionMethods {
public:
    ExtensionMethods() = delete;

    // The T components on the active objects below the script's object, child by child in child order,
    // each child's subtree searched depth-first. Empty for a T that is neither an interface nor a
    // component type.
    template <class T>
    static std::vector<T*> GetComponentsOnlyInChildren(const engine::Component& script) {
        std::vector<T*> found;
        if constexpr (std::is_polymorphic_v<T>) {
            for (const auto& child : script.Object().Children()) {
                auto below = child->GetComponentsInChildren<T>();
                found.insert(found.end(), below.begin(), below.end());
            }
        }
        return found;
    }

    // The second T that an ordinary children search from the script's object finds (the first is taken
    // to be the object's own), or null when the search finds fewer than two.
    template <class T>
    static T* GetComponentOnlyInChildren(const engine::Component& script) {
        auto found = script.Object().GetComponentsInChildren<T>();
        return found.size() < 2 ? nullptr : found[1];
    }

    // Destroys every direct child of `t` at once (not at the end of the frame), in child order.
    static void ClearChildren(engine::GameObject& t);
};
