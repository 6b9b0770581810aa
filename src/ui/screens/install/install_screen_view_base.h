// InstallScreenViewBase: the buttons that the install page and the install result page share: rate
// us and back. It holds no behaviour; the controllers wire the buttons.
#pragma once

#include "ui/framework/base_screen_view.h"

namespace engine {
class Button;
}

class InstallScreenViewBase : public BaseScreenView {
public:
    engine::Button* rateUsButton = nullptr;  // set by the layout
    engine::Button* backButton = nullptr;    // set by the layout

    engine::Button* RateUsButton() const { return rateUsButton; }
    engine::Button* BackButton() const { return backButton; }

    static void Describe(layout::ComponentFields& f);
};
