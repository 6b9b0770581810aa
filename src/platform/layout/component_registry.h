// ComponentRegistry: the component types a layout may name, each with a factory and the settings,
// events and methods its Describe lists, plus the app's checks that run on a loaded layout.
// It only describes types; it never builds objects itself and holds no scene state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/layout/fields.h"

namespace engine {
class Scene;
}

namespace layout {

class LoadedLayout;

class ComponentRegistry {
public:
    // Runs after a layout has loaded and every reference is bound; reports a fault by throwing
    // LayoutError (LoadedLayout::ErrorAt names the object's place in the file).
    using Validator = std::function<void(const engine::Scene&, const LoadedLayout&)>;

    struct Entry {
        std::string typeName;
        ComponentFields fields;
        // Makes one on the heap, or in the scene's arena when one is given.
        std::function<engine::ComponentPtr(engine::SceneArena*)> create;
        // Whether switches reach every component of the type (a frame, enable or disable hook): the
        // loader makes those, and the objects holding one, in the scene's arena.
        bool reachedBySwitches = false;
        // Whether a component is of this type (or derived from it).
        std::function<bool(const engine::Component&)> isInstance;
    };

    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Registers T under `typeName` with the settings of T::Describe. The returned fields may be
    // extended with settings the type's Describe leaves out (the engine's widget events).
    // A name registered twice is a programming error (std::logic_error).
    template <class T>
    ComponentFields& Register(std::string typeName) {
        static_assert(std::is_base_of_v<engine::Component, T>, "only components can be registered");
        static_assert(std::is_default_constructible_v<T>,
                      "a registered component needs a default constructor");
        static_assert(
            requires(ComponentFields & f) { T::Describe(f); },
            "a registered component needs static void Describe(layout::ComponentFields&)");
        Entry& entry = Add(
            std::move(typeName),
            [](engine::SceneArena* arena) -> engine::ComponentPtr {
                auto component = engine::MakeComponent<T>(arena);
                component->template DeclareHooksOf<T>();
                return component;
            },
            [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
        entry.reachedBySwitches = engine::ReachedBySwitchesOf<T>();
        T::Describe(entry.fields);
        return entry.fields;
    }

    const Entry* Find(std::string_view typeName) const;
    // Every registered name, sorted.
    std::vector<std::string> TypeNames() const;

    void AddValidator(Validator validator) { validators_.push_back(std::move(validator)); }
    const std::vector<Validator>& Validators() const { return validators_; }

private:
    Entry& Add(std::string typeName, std::function<engine::ComponentPtr(engine::SceneArena*)> create,
               std::function<bool(const engine::Component&)> isInstance);

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::unique_ptr<Entry>, NameHash, std::equal_to<>> entries_;
    std::vector<Validator> validators_;
};

// The engine's widgets, under their names without namespace: RectTransform, Canvas, Image,
// RawImage, TextLabel, Button (event onClick), Toggle (event onValueChanged), ScrollView,
// CanvasGroup, BoxCollider, AudioSource, FirstFocus, ModalFocus.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace layout
