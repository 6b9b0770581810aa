// WatchAdScreenView: the watch-ad question's two buttons. It holds no behaviour; the controller
// wires the buttons while the pop-up is on.
#pragma once

#include "ui/framework/base_screen_view.h"

namespace engine {
class Button;
}

class WatchAdScreenView : public BaseScreenView {
  public:
    engine::Button* yesButton = nullptr;  // set by the layout
    engine::Button* noButton = nullptr;   // set by the layout

    engine::Button* YesButton() const { return yesButton; }
    engine::Button* NoButton() const { return noButton; }

    static void Describe(layout::ComponentFields& f);
};
