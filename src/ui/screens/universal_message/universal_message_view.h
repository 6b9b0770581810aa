// UniversalMessageView: the message pop-up's widgets: the text and the button that closes it.
// It holds no behaviour; the controller fills the text and wires the button.
#pragma once

#include "ui/framework/base_screen_view.h"

namespace engine {
class Button;
class TextLabel;
}  // namespace engine

class UniversalMessageView : public BaseScreenView {
  public:
    engine::TextLabel* messageText = nullptr;  // set by the layout
    engine::Button* yesButton = nullptr;       // set by the layout

    engine::TextLabel* MessageText() const { return messageText; }
    engine::Button* YesButton() const { return yesButton; }

    static void Describe(layout::ComponentFields& f);
};
