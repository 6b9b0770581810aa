/*
 * Maps scene objects and components back to the JSON paths they were described at, and builds
 * LayoutErrors carrying those paths. The lookups search places_ by address, and the ErrorAt
 * overloads replace an empty result with something still readable. SettingReader lets Setting
 * reuse the component codecs where no component exists, so its deferring hooks throw at once.
 */
#include "platform/layout/loaded_layout.h"

#include "platform/layout/json_path.h"

namespace layout {

std::string LoadedLayout::PathOf(const engine::GameObject& object) const {
    auto it = places_.find(&object);
    return it == places_.end() ? std::string() : it->second;
}

std::string LoadedLayout::PathOf(const engine::Component& component) const {
    auto it = places_.find(&component);
    return it == places_.end() ? std::string() : it->second;
}

LayoutError LoadedLayout::Error(std::string jsonPath, std::string fault) const {
    return LayoutError(file_, std::move(jsonPath), std::move(fault));
}

LayoutError LoadedLayout::ErrorAt(const engine::GameObject& object, std::string fault) const {
    std::string path = PathOf(object);
    // An object with no recorded place is named by its scene path in single quotes, so the message
    // still identifies it.
    return Error(path.empty() ? "'" + object.Path() + "'" : path, std::move(fault));
}

LayoutError LoadedLayout::ErrorAt(const engine::Component& component, std::string fault) const {
    std::string path = PathOf(component);
    // The search widens step by step: the component's own place, then its object's place, then
    // that object's quoted scene path.
    if (path.empty()) return ErrorAt(component.Object(), std::move(fault));
    return Error(path, std::move(fault));
}

std::string LoadedLayout::SettingPath(const std::string& key) {
    return JsonKeyPath("$.settings", key);
}

void LoadedLayout::SettingReader::Fail(const std::string& jsonPath, const std::string& what) {
    throw layout_.Error(jsonPath, what);
}

// Setting reads its value immediately and passes a null component, so there is no later binding
// step that could resolve a reference.
void LoadedLayout::SettingReader::Defer(engine::Component*, std::string, std::string jsonPath,
                                        std::function<void(engine::GameObject&)>) {
    Fail(jsonPath, "an app setting cannot be a reference");
}

void LoadedLayout::SettingReader::DeferComponent(engine::Component*, std::string, std::string jsonPath,
                                                 std::function<bool(engine::GameObject&, int&)>,
                                                 std::string) {
    Fail(jsonPath, "an app setting cannot be a reference");
}

void LoadedLayout::SettingReader::DeferCall(engine::Component*, const Json&, std::string jsonPath,
                                            std::function<void(std::function<void()>)>) {
    Fail(jsonPath, "an app setting cannot be an event");
}

}  // namespace layout
