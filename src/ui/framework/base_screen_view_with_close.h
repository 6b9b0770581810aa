// BaseScreenViewWithClose: a screen view with a close button, which its controller wires to
// OnCloseEvent while the screen is on. The button may be empty; the view never wires it itself.
#pragma once

#include "ui/framework/base_screen_view.h"

namespace engine {
class Button;
}

class BaseScreenViewWithClose : public BaseScreenView {
  public:
    engine::Button* closeButton = nullptr;  // set by the layout; may be empty

    engine::Button* CloseButton() const { return closeButton; }

    static void Describe(layout::ComponentFields& f);
};
