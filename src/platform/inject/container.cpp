/*
 * Registers a scene's services, then fills its components from them.
 */
#include "platform/inject/container.h"

#include "platform/engine/scene.h"

namespace inject {

void InstallAndInject(engine::Scene& scene, Container& container) {
    auto components = scene.AllComponents();
    for (auto* c : components)
        if (auto* installer = dynamic_cast<Installer*>(c)) installer->InstallBindings(container);
    // A separate pass, so a component can need a service whose installer comes later in the list.
    for (auto* c : components) container.InjectInto(*c);
    scene.SetInjector(&container);
}

}  // namespace inject
