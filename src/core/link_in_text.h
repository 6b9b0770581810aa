// LinkInText: makes the links in its object's text label tappable: a tap on a link's text opens the
// link's identifier (the value in <link="...">) as an address outside the app; a tap beside every link
// opens nothing. The label must be a raycast target for taps to reach it.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/widgets/selectable.h"

namespace engine {
class TextLabel;
}
namespace layout {
class ComponentFields;
}

class LinkInText : public engine::Component, public engine::PointerClickHandler {
public:
    void OnCreate() override;
    void OnPointerClick(engine::Vec2 position) override;

    static void Describe(layout::ComponentFields&) {}

private:
    engine::TextLabel* _text = nullptr;
};
