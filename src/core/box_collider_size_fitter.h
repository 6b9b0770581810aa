// BoxColliderSizeFitter: gives its object's box collider the width and height of the object's rectangle,
// once, when the object is created, so the area an ad SDK takes taps on matches what is drawn. The
// collider's depth and centre are left as they are.
#pragma once

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

class BoxColliderSizeFitter : public engine::Component {
public:
    void OnCreate() override;

    static void Describe(layout::ComponentFields&) {}
};
