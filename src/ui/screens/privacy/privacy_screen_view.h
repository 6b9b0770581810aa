// PrivacyScreenView: the privacy policy page: the scrollable policy text, the accept button and the
// inherited close button. Accepting is recorded nowhere and gates nothing.
#pragma once

#include "ui/framework/base_screen_view_with_close.h"

namespace engine {
class Button;
class ScrollView;
}  // namespace engine

class PrivacyScreenView : public BaseScreenViewWithClose {
public:
    engine::ScrollView* descriptionScrollRect = nullptr;  // set by the layout
    engine::Button* acceptButton = nullptr;               // set by the layout

    engine::Button* AcceptButton() const { return acceptButton; }

    // Scrolls the policy text to its top. The app's own opening of the page scrolls through the window
    // manager; this is for a layout binding.
    void UpdateLayout();

    static void Describe(layout::ComponentFields& f);
};
