// InstallResultScreenView: the install result page's widgets: the button back to the mod list, and
// the inherited rate-us and back buttons. It holds no behaviour.
#pragma once

#include "ui/screens/install/install_screen_view_base.h"

class InstallResultScreenView : public InstallScreenViewBase {
public:
    engine::Button* backToModsButton = nullptr;  // set by the layout

    engine::Button* BackToModsButton() const { return backToModsButton; }

    static void Describe(layout::ComponentFields& f);
};
