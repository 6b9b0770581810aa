// LoadedLayout: what a layout load leaves besides the objects it built in the scene: the file's
// app-level settings, the root objects it made, and where in the file each object and component
// was described, so that checks run after loading can point at the place to fix.
// It owns no scene objects and never outlives the load's meaning: places are for load-time checks.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/layout/fields.h"
#include "platform/layout/layout_error.h"

namespace layout {

class LoadedLayout {
public:
    const std::string& File() const { return file_; }
    // The "settings" object of the file (empty when it has none).
    const Json& Settings() const { return settings_; }
    // A setting read like a component setting (no references); `fallback` when it is absent.
    // Throws LayoutError "<file>: $.settings.<key>: expected ..." when it has the wrong type.
    template <class V>
    V Setting(const std::string& key, V fallback) const {
        auto it = settings_.find(key);
        if (it == settings_.end()) return fallback;
        SettingReader reader(*this);
        const JsonPath settings("$.settings");
        const JsonPath at = settings.Key(key);
        Codec<V>::Read(*it, fallback, reader, at, nullptr);
        return fallback;
    }
    std::string Setting(const std::string& key, const char* fallback) const {
        return Setting<std::string>(key, fallback);
    }

    // The root objects the layout made, in file order.
    const std::vector<engine::GameObject*>& Roots() const { return roots_; }

    // The JSON path of the description that made an object or a component, e.g.
    // "$.objects[2](template Page).children[0]"; empty for one this layout did not make. The first
    // call sorts the places the load noted (so calls from more than one thread at once must not be
    // the first).
    std::string PathOf(const engine::GameObject& object) const;
    std::string PathOf(const engine::Component& component) const;

    // Errors in the load's format, for checks run on the loaded layout.
    LayoutError Error(std::string jsonPath, std::string fault) const;
    LayoutError ErrorAt(const engine::GameObject& object, std::string fault) const;
    LayoutError ErrorAt(const engine::Component& component, std::string fault) const;

private:
    friend class LayoutBuilder;

    class SettingReader final : public LoadContext {
    public:
        explicit SettingReader(const LoadedLayout& layout) : layout_(layout) {}
        [[noreturn]] void Fail(const JsonPath& jsonPath, const std::string& what) override;
        void Defer(engine::Component*, std::string, const JsonPath& jsonPath,
                   std::function<void(engine::GameObject&)>) override;
        void DeferComponent(engine::Component*, std::string, const JsonPath& jsonPath,
                            std::function<bool(engine::GameObject&, int&)>, std::string_view) override;
        void DeferCall(engine::Component*, const Json&, const JsonPath& jsonPath,
                       std::function<void(std::function<void()>)>) override;
        std::string AssetPath(const std::string& relative) const override { return relative; }

    private:
        const LoadedLayout& layout_;
    };

    using Place = std::pair<const void*, const JsonPath*>;
    const JsonPath* PlaceOf(const void* what) const;

    std::string file_;
    Json settings_ = Json::object();
    std::vector<engine::GameObject*> roots_;
    // Where each object and component was described, noted in the order the load made them and
    // sorted by address when first asked; the steps live in `paths_`.
    std::unique_ptr<JsonPathStore> paths_ = std::make_unique<JsonPathStore>();
    mutable std::vector<Place> places_;
    mutable bool placesSorted_ = false;
};

}  // namespace layout
