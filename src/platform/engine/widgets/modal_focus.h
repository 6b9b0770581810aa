// ModalFocus: marks a pop-up for the keyboard's focus. While its object is active, the keys go only
// through the widgets inside it, as a dialog keeps them: what a tap reaches outside it (a button
// drawn over every page, such as the banner's) waits until it closes. A pop-up with nothing inside
// that can be pressed (a saving cover) leaves the keys where they were. It only marks.
#pragma once

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class ModalFocus : public Component {
public:
    static void Describe(layout::ComponentFields& f);
};

}  // namespace engine
