// InstallScreenView: the install page's widgets: the automatic and manual install buttons and the
// mod's versions text. It holds no behaviour; the controller wires the buttons and fills the text.
#pragma once

#include "ui/screens/install/install_screen_view_base.h"

namespace engine {
class TextLabel;
}

class InstallScreenView : public InstallScreenViewBase {
public:
    engine::Button* installModButton = nullptr;          // set by the layout
    engine::Button* installModManuallyButton = nullptr;  // set by the layout
    engine::TextLabel* versionsText = nullptr;           // set by the layout

    engine::Button* InstallModButton() const { return installModButton; }
    engine::Button* InstallModManuallyButton() const { return installModManuallyButton; }
    engine::TextLabel* VersionsText() const { return versionsText; }

    static void Describe(layout::ComponentFields& f);
};
