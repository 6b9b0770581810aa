// HelpScreenView: the instructions page: the button that opens the privacy policy and the inherited
// close button. It holds no behaviour.
#pragma once

#include "ui/framework/base_screen_view_with_close.h"

namespace engine {
class Button;
}

class HelpScreenView : public BaseScreenViewWithClose {
public:
    engine::Button* policyBtn = nullptr;  // set by the layout

    engine::Button* PolicyBtn() const { return policyBtn; }

    static void Describe(layout::ComponentFields& f);
};
