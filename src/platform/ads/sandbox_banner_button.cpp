/*
 * Keeps an invisible button over the open area of the first visible, loaded banner, so a tap there
 * becomes a banner click in the network. Update polls the network, then moves, shows or hides the
 * button; the click handler reports the unit Update stored last.
 */
#include "platform/ads/sandbox_banner_button.h"

#include "platform/ads/sandbox_ad_network.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/selectable.h"

namespace platform::ads {

BannerLayout BannerLayoutOn(engine::Vec2 size, BannerPosition position) {
    // Everything scales with the width: 1080 by 1920 gives u = 10.8, a strip 151.2 high and, at
    // TopCenter, y = 1768.8.
    const float u = size.x / 100;
    const float height = 14 * u;
    const float y = position == BannerPosition::TopCenter ? size.y - height : 0;
    const engine::Rect strip{0, y, size.x, height};
    return {strip,
            {strip.x + strip.width - 19 * u, strip.y + strip.height * 0.22f, 16 * u, strip.height * 0.56f}};
}

SandboxBannerButton::SandboxBannerButton(engine::Scene& scene, SandboxAdNetwork& network)
    : network_(network) {
    // Used when no root has a canvas; otherwise the first one found wins.
    canvas_ = {1080, 1920};
    for (const auto& root : scene.Roots())
        if (auto* canvas = root->GetComponent<engine::Canvas>()) {
            canvas_ = {canvas->ReferenceWidth(), canvas->ReferenceHeight()};
            break;
        }
    // A root with no canvas of its own is laid out in canvas units from the origin: not a page.
    root_ = &scene.CreateRoot(kRootName);
    open_ = &root_->AddComponent<engine::RectTransform>();
    open_->SetAnchors({0, 0}, {0, 0});
    open_->SetPivot({0, 0});
    // What a tap lands on; the overlay draws the banner.
    root_->AddComponent<engine::Image>().SetColor({0, 0, 0, 0});
    // Captures this, so the object must stay at its address while the button can be clicked.
    root_->AddComponent<engine::Button>().onClick.AddListener([this] { network_.ClickBanner(unit_); });
    root_->SetActive(false);
}

void SandboxBannerButton::Update() {
    const BannerState* shown = nullptr;
    // A local copy that must outlive shown, which points into it.
    const auto banners = network_.Banners();
    for (const auto& banner : banners)
        if (banner.visible && banner.loaded) {
            shown = &banner;
            break;
        }
    // An open full-screen ad disables banner taps.
    const bool active = shown && !network_.ShowingFormat();
    if (active) {
        unit_ = shown->adUnitId;
        const engine::Rect r = BannerLayoutOn(canvas_, shown->position).open;
        open_->SetSizeDelta({r.width, r.height});
        open_->SetLocalPosition({r.x, r.y, 0});
    }
    if (root_->ActiveSelf() != active) root_->SetActive(active);
}

}  // namespace platform::ads
