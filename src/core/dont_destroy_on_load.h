// DontDestroyOnLoad: marks its object, when the object is created, as one that outlives the loading of
// another scene. The mark is all it does: the app has a single scene, so a host only reads it
// (SurvivesSceneLoad) and nothing is ever moved or kept because of it.
#pragma once

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

class DontDestroyOnLoad : public engine::Component {
  public:
    void OnCreate() override { marked = true; }

    // Marks `object` as DontDestroyOnLoad does for its own: gives it such a component if it has none.
    static void Mark(engine::GameObject& object);
    // True once a DontDestroyOnLoad on `object` has been created.
    static bool SurvivesSceneLoad(const engine::GameObject& object);

    static void Describe(layout::ComponentFields& f);

  private:
    bool marked = false;
};
