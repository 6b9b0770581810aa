#include "platform/inject/container.h"

#include <typeinfo>
#include <unordered_map>

#include "platform/engine/scene.h"

namespace inject {

void InstallAndInject(engine::Scene& scene, Container& container) {
    auto components = scene.AllComponents();
    // A scene holds many components of few classes: ask once per class whether it installs.
    std::unordered_map<const std::type_info*, bool> installs;
    for (auto* c : components) {
        auto [it, added] = installs.try_emplace(&typeid(*c), false);
        if (added) it->second = dynamic_cast<Installer*>(c) != nullptr;
        if (it->second) dynamic_cast<Installer*>(c)->InstallBindings(container);
    }
    for (auto* c : components) container.InjectInto(*c);
    scene.SetInjector(&container);
}

}  // namespace inject
