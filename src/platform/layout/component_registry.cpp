#include "platform/layout/component_registry.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/widgets/audio_source.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/first_focus.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/modal_focus.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/scroll_view.h"
#include "platform/engine/widgets/selectable.h"
#include "platform/engine/widgets/text_label.h"

namespace layout {

ComponentRegistry::Entry& ComponentRegistry::Add(
    std::string typeName, std::function<engine::ComponentPtr(engine::SceneArena*)> create,
    std::function<bool(const engine::Component&)> isInstance) {
    if (typeName.empty()) throw std::logic_error("a component type needs a name");
    if (entries_.count(typeName))
        throw std::logic_error("the component type '" + typeName + "' is registered twice");
    auto entry = std::make_unique<Entry>();
    entry->typeName = typeName;
    entry->create = std::move(create);
    entry->isInstance = std::move(isInstance);
    Entry& ref = *entry;
    entries_.emplace(std::move(typeName), std::move(entry));
    return ref;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view typeName) const {
    auto it = entries_.find(typeName);
    return it == entries_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    for (auto& [name, entry] : entries_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Register<engine::RectTransform>("RectTransform");
    registry.Register<engine::Canvas>("Canvas");
    registry.Register<engine::Image>("Image");
    registry.Register<engine::RawImage>("RawImage");
    registry.Register<engine::TextLabel>("TextLabel");
    // The widgets' Describe lists their plain settings; the events are layout-only settings.
    registry.Register<engine::Button>("Button").Field("onClick", &engine::Button::onClick);
    registry.Register<engine::Toggle>("Toggle").Field("onValueChanged", &engine::Toggle::onValueChanged);
    registry.Register<engine::ScrollView>("ScrollView");
    registry.Register<engine::CanvasGroup>("CanvasGroup");
    registry.Register<engine::BoxCollider>("BoxCollider");
    registry.Register<engine::AudioSource>("AudioSource");
    registry.Register<engine::FirstFocus>("FirstFocus");
    registry.Register<engine::ModalFocus>("ModalFocus");
}

}  // namespace layout
