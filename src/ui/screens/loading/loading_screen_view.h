// LoadingScreenView: the first screen's widgets: the overlay that covers the first second and the
// label that shows the count as digits. It holds no behaviour; the controller drives both.
#pragma once

#include "ui/framework/base_screen_view.h"

namespace engine {
class GameObject;
class TextLabel;
}  // namespace engine

class LoadingScreenView : public BaseScreenView {
public:
    engine::GameObject* preloaderOverlay = nullptr;  // set by the layout
    engine::TextLabel* progressText = nullptr;       // set by the layout

    engine::TextLabel* ProgressText() const { return progressText; }
    engine::GameObject* PreloaderOverlay() const { return preloaderOverlay; }

    static void Describe(layout::ComponentFields& f);
};
