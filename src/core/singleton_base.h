// SingletonBase<T>: a component base that keeps the first created T as the class-level Instance and
// marks its object to outlive a scene load. A later T destroys its whole object as it is created, so
// the first one stays the Instance. Instance never refers to a destroyed component. A T with a
// creation step of its own calls SingletonBase<T>::OnCreate first.
#pragma once

#include <memory>

#include "core/dont_destroy_on_load.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

template <class T>
class SingletonBase : public engine::Component {
  public:
    // The live instance, or null.
    static T* Instance() { return life.expired() ? nullptr : instance; }

    void OnCreate() override {
        if (Instance() != nullptr) {
            GetScene().Destroy(Object());
            return;
        }
        instance = static_cast<T*>(this);
        life = Lifetime();
        DontDestroyOnLoad::Mark(Object());
    }

    static void ResetStatics() {
        instance = nullptr;
        life.reset();
    }

  private:
    static inline T* instance = nullptr;
    static inline std::weak_ptr<const void> life;
};
