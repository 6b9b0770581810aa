// SafeZoneFitter: fits its object's rectangle anchors to the screen's safe area (the part not covered by
// notches or system bars), once, when the object is created. Offsets stay as they are; later changes of
// orientation or safe area are not followed.
#pragma once

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

class SafeZoneFitter : public engine::Component {
public:
    void OnCreate() override;

    static void Describe(layout::ComponentFields&) {}
};
