// UiReport: a JSON file, rewritten whenever it changes, that tells a program driving the window with
// real input events (the end-to-end test) where things are: every active object's rectangle in window
// points, whether a tap at its centre would reach it, the texts of labels, and the overlay's state
// (open full-screen ad and its buttons, the banner, the rating card). It is the tester's eyes, not a
// remote control: it only reads, and taps still have to come through the window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop/ad_overlay.h"
#include "platform/desktop/canvas_mapping.h"

namespace engine {
class Scene;
}

namespace desktop {

struct OverlayState {
    AdOverlayTargets ads;
    bool reviewVisible = false;
    int reviewRating = 0;
    std::string reviewFocus;  // the card's focused control, or empty
    bool paused = false;
    std::string focused;                     // the path of the object with the keyboard focus, or empty
    int nativeClicks = 0, bannerClicks = 0;  // clicks the sandbox network counted
};

class UiReport {
public:
    explicit UiReport(std::string file);

    // `pointsPerPixel` converts drawable pixels back to window points. Throws nothing: a report that
    // cannot be written is logged once.
    void Update(const engine::Scene& scene, const CanvasMapping& mapping, float pointsPerPixel,
                const OverlayState& overlay);

private:
    std::string file_;
    std::string last_;
    std::uint64_t lastRevision_ = 0;  // what the last walk over the scene was made from
    std::string lastHead_;
    bool failed_ = false;
};

}  // namespace desktop
