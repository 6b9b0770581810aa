/*
 * Lets a component go the way it was made, and links it to its scene's routines and jobs through
 * object_, which is null until GameObject::Attach sets it.
 */
#include "platform/engine/component.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace engine {

void ComponentDeleter::operator()(Component* component) const {
    // Arena memory did not come from a plain new, so only the destructor may run on it; being
    // virtual, it reaches the derived class.
    if (component->state_.inArena)
        component->~Component();
    else
        delete component;
}

Scene& Component::GetScene() const {
    return object_->GetScene();
}

Services& Component::Platform() const {
    return object_->GetScene().Platform();
}

bool Component::IsActive() const {
    return state_.created && !state_.destroyed && object_ && object_->ActiveInHierarchy();
}

std::uint64_t Component::StartRoutine(Routine routine, std::string label) {
    if (!IsActive()) {
        Log::Error("Routine '" + label + "' not started: " + typeName_ + " on " + object_->Path() +
                   " is not active");
        return 0;
    }
    // From now on switching the object off must reach this component, to end its routines.
    state_.ownsRoutines = true;
    // A component does not store its index, so it is found by address. One whose class has no
    // hooks was left unmarked when attached.
    const auto& components = object_->Components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == this) object_->MarkReachedBySwitches(i);
    return GetScene().Routines().Start(std::move(routine), AsOwner(), true, std::move(label));
}

void Component::StopRoutine(std::uint64_t id) {
    if (id != 0) GetScene().Routines().Kill(id);
}

JobHandle Component::RunJob(Routine routine, std::string label) {
    return GetScene().Jobs().Run(std::move(routine), std::move(label), AsOwner());
}

}  // namespace engine
