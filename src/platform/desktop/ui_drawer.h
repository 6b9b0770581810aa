// UiDrawer: draws the scene's widgets in layout order, the same order in which taps find them:
// parents before children, earlier siblings before later ones, each object's images, raw images and
// text labels in component order. Canvas groups fade their subtree, scroll views clip theirs to the
// viewport (and show where the content is scrolled to; entries outside it are not drawn), buttons look
// pressed while held, and text is drawn exactly as TextLabel lays it out with the real font, links coloured
// and underlined, so what a tap hits is what the user sees. The keyboard's focus shows as a ring around the
// focused widget, over everything of the app and clipped by the scroll views that hold it. It reads the scene
// and never changes it.
#pragma once

#include <vector>

#include "platform/desktop/sdl_renderer.h"
#include "platform/engine/math.h"

namespace engine {
class GameObject;
class Scene;
class Image;
class RawImage;
class TextLabel;
class ScrollView;
}  // namespace engine

namespace desktop {

// The focus ring around `box` (canvas units): the one look of the keyboard's focus, on the app's
// widgets and on the host's own dialogs alike.
void DrawFocusRing(SdlRenderer& renderer, engine::Rect box);
// How far the ring reaches outside its box, in canvas units.
inline constexpr float kFocusRingReach = 23;

class UiDrawer {
public:
    explicit UiDrawer(SdlRenderer& renderer) : renderer_(renderer) {}

    // `focused`: the object the focus ring goes around, or null.
    void Draw(const engine::Scene& scene, const engine::GameObject* focused = nullptr);
    // The ring alone, for a host that draws layers of its own between the scene and the ring.
    void DrawRing(const engine::GameObject* focused);

    // The reference size of the scene's canvas (the first root that has one); 1080 x 1920 without.
    static engine::Vec2 ReferenceSize(const engine::Scene& scene);

private:
    void DrawObject(const engine::GameObject& object, float parentAlpha);
    void DrawImage(const engine::Image& image, float alpha, bool pressed);
    void DrawRawImage(const engine::RawImage& image, float alpha);
    void DrawLabel(const engine::TextLabel& label, float alpha);
    void DrawScrollIndicator(const engine::ScrollView& scroll, float alpha);
    void DrawFocusRing(const engine::GameObject& focused);

    SdlRenderer& renderer_;
    // The scrolled lists being drawn, innermost last: each content object and its viewport's bounds.
    struct List {
        const engine::GameObject* content;
        engine::Rect view;
    };
    std::vector<List> lists_;
};

}  // namespace desktop
