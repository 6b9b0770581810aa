// AdOverlay: the sandbox network's ads drawn as a user meets them. An open interstitial or app-open
// ad is a full-screen card with a close button; a rewarded ad counts down to its reward and only
// then offers the close button; a shown, loaded banner is a strip at the bottom (or top) of the
// canvas. Every card says plainly that it is a test ad. While a full-screen ad is open it takes every
// tap; the banner takes the taps on its strip. It acts on the network only as a user would (close,
// click) and never on the app.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"
#include "platform/ads/sandbox_ad_art.h"
#include "platform/engine/math.h"

namespace engine {
class Clock;
}
namespace platform::ads {
class SandboxAdNetwork;
}

namespace desktop {

class SdlRenderer;

// Where the overlay's controls are, in canvas units (for taps, and for the UI report).
struct AdOverlayTargets {
    std::optional<platform::ads::AdFormat> format;  // the open full-screen ad
    std::optional<engine::Rect> close;              // shown once the ad may be closed
    std::optional<engine::Rect> action;             // "Learn more" / "Continue to app"
    std::optional<engine::Rect> banner;
    std::optional<engine::Rect> bannerOpen;  // the banner's own button, where the focus ring goes
    std::string bannerUnit;
    double rewardLeft = 0;  // seconds until a rewarded ad's reward
};

class AdOverlay {
public:
    AdOverlay(platform::ads::SandboxAdNetwork& network, const engine::Clock& clock, double rewardSeconds);
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Once per frame on the main thread, before drawing: notices ads that opened.
    void Update();
    void Draw(SdlRenderer& renderer, engine::Vec2 canvasSize);
    // Draw in two layers, for what goes between them (the focus ring, which goes round the
    // banner's button too): the banner, then an open full-screen ad.
    void DrawBanner(SdlRenderer& renderer, engine::Vec2 canvasSize);
    void DrawFullScreen(SdlRenderer& renderer, engine::Vec2 canvasSize);
    // True when the tap was the overlay's (a full-screen ad is open, or it hit the banner).
    bool Tap(engine::Vec2 point, engine::Vec2 canvasSize);
    // The keyboard's or a controller's way out: presses the open ad's close button, once it is
    // offered, as a tap on it would. True when it did.
    bool Close(engine::Vec2 canvasSize);
    bool FullScreen() const;
    AdOverlayTargets Targets(engine::Vec2 canvasSize) const;
    // Tells apart any two states that Draw would draw differently, without drawing.
    std::uint64_t DrawnState(engine::Vec2 canvasSize) const;

private:
    void DrawCard(SdlRenderer& renderer, engine::Vec2 size, const AdOverlayTargets& targets);
    void DrawBanner(SdlRenderer& renderer, engine::Rect strip, engine::Rect open);

    platform::ads::SandboxAdNetwork& network_;
    const engine::Clock& clock_;
    double rewardSeconds_;
    int subscription_ = 0;
    std::atomic<int> shows_{0};  // raised by the network's thread at each show
    int seenShows_ = 0;
    std::optional<platform::ads::AdFormat> showing_;
    double shownAt_ = 0;
    // The card's "TEST AD" creative, drawn as rectangles: a picture and its texture cost 1.6 MiB
    // for as long as the window lives, these a kilobyte.
    platform::ads::TestAdImageShapes picture_;
};

}  // namespace desktop
