// Container: the injection container. It holds one shared instance per service type, registered
// by installers (a component found on a given scene object, or an object the container constructs),
// and fills the injection points that each component lists in its Inject() override. It is nothing
// more: there is no lookup at run time, and a service that nobody registered is an error at start,
// naming the service and the component that wanted it.
#pragma once

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace inject {

class InjectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Container;

// What a component's Inject() receives: `injector(field)` fills the field with the shared instance.
class Injector {
public:
    Injector(const Container& container, const engine::Component& requester)
        : container_(container), requester_(requester) {}
    template <class T>
    void operator()(T*& field);

private:
    const Container& container_;
    const engine::Component& requester_;
};

class Container {
public:
    // Registers the T component found on `object` as the shared T.
    template <class T>
    T& BindComponentOn(engine::GameObject& object) {
        T* found = object.GetComponent<T>();
        if (!found)
            throw InjectionError("cannot register " + engine::DemangledName(typeid(T)) +
                                 ": no such component on '" + object.Path() + "'");
        return BindInstance<T>(*found);
    }

    template <class T>
    T& BindInstance(T& instance) {
        auto key = std::type_index(typeid(T));
        if (bindings_.count(key))
            throw InjectionError(engine::DemangledName(typeid(T)) + " is registered twice");
        bindings_[key] = Binding{&instance, nullptr};
        return instance;
    }

    // Constructs the shared T itself and keeps it for the container's life.
    template <class T, class... Args>
    T& BindNew(Args&&... args) {
        auto owned = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = BindInstance<T>(*owned);
        bindings_[std::type_index(typeid(T))].owned = owned;
        return ref;
    }

    template <class T>
    T* TryResolve() const {
        auto it = bindings_.find(std::type_index(typeid(T)));
        return it == bindings_.end() ? nullptr : static_cast<T*>(it->second.instance);
    }

    // The shared T; throws InjectionError naming T and the component that needs it when none is registered.
    template <class T>
    T& Resolve(const engine::Component& requester) const {
        if (T* found = TryResolve<T>()) return *found;
        throw InjectionError("no service " + engine::DemangledName(typeid(T)) + " is registered (needed by " +
                             requester.TypeName() + " on '" + requester.Object().Path() + "')");
    }

    // Fills the component's injection points; throws InjectionError for a missing service.
    void InjectInto(engine::Component& component) const {
        Injector injector(*this, component);
        component.Inject(injector);
    }

    void Clear() { bindings_.clear(); }

private:
    struct Binding {
        void* instance = nullptr;
        std::shared_ptr<void> owned;
    };
    std::unordered_map<std::type_index, Binding> bindings_;
};

template <class T>
void Injector::operator()(T*& field) {
    field = &container_.Resolve<T>(requester_);
}

// An installer registers services when the scene loads, before anything is injected.
class Installer : public engine::Component {
public:
    virtual void InstallBindings(Container& container) = 0;
};

// Loading a scene's services: every installer registers, then every component is filled.
void InstallAndInject(engine::Scene& scene, Container& container);

}  // namespace inject
