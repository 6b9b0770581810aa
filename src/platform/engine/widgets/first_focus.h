// FirstFocus: names the widget of a page or pop-up that the keyboard's focus starts on, in place of
// the first one in reading order: a pop-up that opens over the focus, or the first key on a page
// with no focus. The owner may change the name before it shows the page (a list of choices names
// the one already chosen). It only names: a widget out of reach, or outside the object that holds
// this component, is passed over and the first widget takes the focus as before.
#pragma once

#include "platform/engine/component.h"

namespace layout {
class ComponentFields;
}

namespace engine {

class GameObject;

class FirstFocus : public Component {
public:
    GameObject* widget = nullptr;  // an object with a button or a toggle, inside this one

    static void Describe(layout::ComponentFields& f);
};

}  // namespace engine
