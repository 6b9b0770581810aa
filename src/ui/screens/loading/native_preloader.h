// NativePreloader: spins a circle image endlessly (a full turn every 2 seconds, linear) while its
// object is enabled, and stops the spin where it is when the object is disabled.
#pragma once

#include "platform/engine/component.h"
#include "platform/tween/tween_handle.h"

namespace engine {
class RectTransform;
}
namespace layout {
class ComponentFields;
}

class NativePreloader : public engine::Component {
public:
    engine::RectTransform* loadingCircle = nullptr;  // set by the layout
    engine::tween::TweenHandle loadinAnim;           // the running spin

    void OnEnable() override;
    // Kills the spin without completing it.
    void OnDisable() override;

    static void Describe(layout::ComponentFields& f);
};
