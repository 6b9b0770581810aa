// SandboxBannerButton: the sandbox banner's "Open" button as a button of the scene, so that the
// keyboard and a game controller reach the banner as they reach any button and a scenario can tap
// it. It is a root object of its own, SandboxBanner, drawn over the app and not a page (it has no
// canvas; it draws nothing itself: the desktop's overlay draws the banner), switched on while a
// banner is shown and loaded and no full-screen ad is open. Pressing it clicks the banner, as a tap on the
// banner's strip does, and nothing else. BannerLayoutOn says where the strip and its button are, for it and
// for the overlay alike.
#pragma once

#include <string>

#include "platform/ads/ad_types.h"
#include "platform/engine/math.h"

namespace engine {
class GameObject;
class RectTransform;
class Scene;
}  // namespace engine

namespace platform::ads {

class SandboxAdNetwork;

// Where the banner is on a canvas of the given size, in canvas units (origin bottom left).
struct BannerLayout {
    engine::Rect strip;  // the whole banner: a tap anywhere on it clicks it
    engine::Rect open;   // its "Open" button
};
BannerLayout BannerLayoutOn(engine::Vec2 canvasSize, BannerPosition position);

class SandboxBannerButton {
public:
    static constexpr const char* kRootName = "SandboxBanner";

    // Adds the root object, switched off, on the scene's canvas (the first root's reference size).
    // The network and the scene must outlive it.
    SandboxBannerButton(engine::Scene& scene, SandboxAdNetwork& network);

    // Once per frame: follows the banner's state and position.
    void Update();

private:
    SandboxAdNetwork& network_;
    engine::Vec2 canvas_;
    engine::GameObject* root_ = nullptr;
    engine::RectTransform* open_ = nullptr;
    std::string unit_;
};

}  // namespace platform::ads
