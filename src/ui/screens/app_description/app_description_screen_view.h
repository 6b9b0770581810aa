// AppDescriptionScreenView: one mod's description page: the mod it installs, the install button and
// the scroll view of the description. It holds no behaviour; the controller wires the buttons.
#pragma once

#include "ui/framework/base_screen_view_with_close.h"

namespace engine {
class Button;
class ScrollView;
}  // namespace engine

class AppDescriptionScreenView : public BaseScreenViewWithClose {
public:
    int modId = 0;                             // set by the layout: the install page this page opens
    engine::Button* installButton = nullptr;   // set by the layout
    engine::ScrollView* contentScroll = nullptr;  // set by the layout

    int ModId() const { return modId; }
    engine::Button* InstallButton() const { return installButton; }
    engine::ScrollView* ContentScroll() const { return contentScroll; }

    static void Describe(layout::ComponentFields& f);
};
