/*
 * Looks up where in a layout file an object or component was described, and builds load errors
 * that point there. Both PathOf overloads go through PlaceOf, and both ErrorAt overloads turn the
 * path into a LayoutError through Error. SettingReader sends its failures the same way, so they
 * also carry the file's name.
 */
#include "platform/layout/loaded_layout.h"

#include <algorithm>

#include "platform/layout/json_path.h"

namespace layout {

const JsonPath* LoadedLayout::PlaceOf(const void* what) const {
    if (!placesSorted_) {
        // Sorting is put off until the first lookup, and the flag then skips it. An entry added
        // later without clearing the flag would break the binary search below.
        std::sort(places_.begin(), places_.end());
        placesSorted_ = true;
    }
    auto it = std::lower_bound(places_.begin(), places_.end(), Place{what, nullptr});
    return it == places_.end() || it->first != what ? nullptr : it->second;
}

std::string LoadedLayout::PathOf(const engine::GameObject& object) const {
    const JsonPath* place = PlaceOf(&object);
    return place ? place->Str() : std::string();
}

std::string LoadedLayout::PathOf(const engine::Component& component) const {
    const JsonPath* place = PlaceOf(&component);
    return place ? place->Str() : std::string();
}

LayoutError LoadedLayout::Error(std::string jsonPath, std::string fault) const {
    return LayoutError(file_, std::move(jsonPath), std::move(fault));
}

LayoutError LoadedLayout::ErrorAt(const engine::GameObject& object, std::string fault) const {
    std::string path = PathOf(object);
    // An object with no noted place is named by its quoted scene path instead.
    return Error(path.empty() ? "'" + object.Path() + "'" : path, std::move(fault));
}

LayoutError LoadedLayout::ErrorAt(const engine::Component& component, std::string fault) const {
    std::string path = PathOf(component);
    // A component with no place of its own is reported at its object.
    if (path.empty()) return ErrorAt(component.Object(), std::move(fault));
    return Error(path, std::move(fault));
}

void LoadedLayout::SettingReader::Fail(const JsonPath& jsonPath, const std::string& what) {
    throw layout_.Error(jsonPath.Str(), what);
}

void LoadedLayout::SettingReader::Defer(engine::Component*, std::string, const JsonPath& jsonPath,
                                        std::function<void(engine::GameObject&)>) {
    // Fail throws, so nothing is ever queued.
    Fail(jsonPath, "an app setting cannot be a reference");
}

void LoadedLayout::SettingReader::DeferComponent(engine::Component*, std::string, const JsonPath& jsonPath,
                                                 std::function<bool(engine::GameObject&, int&)>,
                                                 std::string_view) {
    Fail(jsonPath, "an app setting cannot be a reference");
}

void LoadedLayout::SettingReader::DeferCall(engine::Component*, const Json&, const JsonPath& jsonPath,
                                            std::function<void(std::function<void()>)>) {
    Fail(jsonPath, "an app setting cannot be an event");
}

}  // namespace layout
