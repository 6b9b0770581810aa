/*
 * Adds the mark at most once per object and reads it back. Having the component is not enough: the
 * flag is set in OnCreate, so an uncreated one does not count.
 */
#include "core/dont_destroy_on_load.h"

#include "platform/engine/game_object.h"
#include "platform/layout/fields.h"

void DontDestroyOnLoad::Mark(engine::GameObject& object) {
    if (object.GetComponent<DontDestroyOnLoad>() == nullptr) object.AddComponent<DontDestroyOnLoad>();
}

bool DontDestroyOnLoad::SurvivesSceneLoad(const engine::GameObject& object) {
    for (auto* mark : object.GetComponents<DontDestroyOnLoad>())
        if (mark->marked) return true;
    return false;
}

void DontDestroyOnLoad::Describe(layout::ComponentFields&) {}
