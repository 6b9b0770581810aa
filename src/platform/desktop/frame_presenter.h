// FramePresenter: what the window shows each frame: the scene's widgets, then the sandbox ads and
// the store's rating card over them. It draws a frame only when something drawn changed since the
// frame on screen: the scene's visual revision (engine/visual_revision.h: objects switched, looks,
// texts, rectangles, input), the focused widget (its ring is drawn here, except while the card, whose
// own focus then counts, is up), or the state of the ads and the card. A still screen therefore
// costs a comparison, not a walk over the scene. It never presents on its own and never changes
// the scene.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/desktop/ad_overlay.h"
#include "platform/desktop/review_card.h"
#include "platform/desktop/sdl_renderer.h"
#include "platform/desktop/ui_drawer.h"

namespace host {
class AppInstance;
}

namespace desktop {

class FramePresenter {
public:
    explicit FramePresenter(SdlRenderer& renderer) : renderer_(renderer), drawer_(renderer) {}

    // The overlay and the card follow one app instance at a time (a scenario's restart makes another).
    void Bind(host::AppInstance& app, const std::string& systemLanguage);
    // Before the instance goes: the overlay and the card hold subscriptions to its sandboxes.
    void Unbind();

    // Draws the frame unless it would look exactly like the one on screen (and `force` is off);
    // true when something was drawn, to be presented.
    bool Draw(host::AppInstance& app, bool force);
    // Whether what is on screen is what Draw would draw now, and stays so while nothing happens: not
    // while a full-screen ad is open (its countdown and close button go by the clock).
    bool Current(host::AppInstance& app) const;
    // How many frames Draw has drawn.
    std::uint64_t DrawnFrames() const { return drawnFrames_; }
    // On every turn of the window's loop. Once no frame has been drawn for kStillFor, what the
    // frame on screen does not use is freed (TextureCache::FreeUnshown), once per still spell: a
    // still screen draws no frames, so the cache's own count of frames never lets go of the pages
    // shown before it (the loading screen's spinner and texts, say). kStillFor is as long as the 90
    // frames the cache keeps unused text for take at 60 Hz.
    void Settle(std::chrono::steady_clock::time_point now);
    static constexpr std::chrono::milliseconds kStillFor{1500};

    AdOverlay& Overlay() { return *overlay_; }
    ReviewCard& Card() { return *card_; }

private:
    bool Shows(std::uint64_t revision, std::uint64_t layers, const engine::GameObject* focused) const;
    // The widget of the app that the focus ring goes around, or null.
    const engine::GameObject* RingOn(host::AppInstance& app) const;
    // The state of the host's own layers (the sandbox ads, the rating card) as drawn at this size.
    std::uint64_t Layers(engine::Vec2 size) const;

    SdlRenderer& renderer_;
    UiDrawer drawer_;
    std::unique_ptr<AdOverlay> overlay_;
    std::unique_ptr<ReviewCard> card_;
    bool shown_ = false;  // whether a frame is on screen, and what it was drawn from
    std::uint64_t shownRevision_ = 0;
    std::uint64_t shownLayers_ = 0;
    const engine::GameObject* shownFocus_ = nullptr;
    std::uint64_t drawnFrames_ = 0;
    std::uint64_t settledAt_ = 0;  // DrawnFrames when Settle last saw a frame drawn
    std::chrono::steady_clock::time_point lastDrawn_{};
    bool settled_ = false;
};

}  // namespace desktop
