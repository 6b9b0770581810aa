/*
 * Draws the sandbox's ads and turns taps into closes and clicks on the network. Targets is the
 * centre: from the network's state, the clock and the canvas size it works out which controls
 * exist and where, and the tap, close, drawing and state-key methods all start from its answer, so
 * what is seen and what can be pressed agree. Update supplies the opening time that the reward
 * countdown is measured from. The network's show event only raises an atomic counter, which Update
 * compares with the last value it saw.
 */
#include "platform/desktop/ad_overlay.h"

#include <cmath>
#include <functional>

#include "platform/ads/sandbox_ad_network.h"
#include "platform/ads/sandbox_banner_button.h"
#include "platform/desktop/sdl_renderer.h"
#include "platform/engine/clock.h"

namespace desktop {

namespace {

using platform::ads::AdFormat;

constexpr engine::Color kCardBackground{0.08f, 0.09f, 0.12f, 1};
constexpr engine::Color kBadge{1.0f, 0.76f, 0.03f, 1};
constexpr engine::Color kBadgeText{0.12f, 0.1f, 0.02f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kMuted{0.72f, 0.75f, 0.8f, 1};
constexpr engine::Color kAction{0.16f, 0.47f, 1.0f, 1};
// The creative's shapes are laid out in an image of this size and scaled to the card.
constexpr int kPictureWidth = 640, kPictureHeight = 320;

const char* Title(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "Sandbox rewarded ad";
        case AdFormat::AppOpen:
            return "Sandbox app-open ad";
        default:
            return "Sandbox interstitial ad";
    }
}

// Size of the card's parts relative to the canvas width, so any reference size looks alike.
struct CardMetrics {
    float unit;  // one hundredth of the canvas width
    explicit CardMetrics(engine::Vec2 size) : unit(size.x / 100) {}
    // On a canvas 1080 units wide, u(10) gives 108. Height plays no part, so parts keep their
    // proportions on taller canvases.
    float operator()(float units) const { return units * unit; }
};

// Draws two bars crossing at the centre, one per diagonal. Length and thickness are full extents,
// hence the halving below: each corner lies half a length along the bar and half a thickness
// across it.
void DrawCross(SdlRenderer& renderer, engine::Vec2 centre, float length, float thickness,
               engine::Color color) {
    for (float angle : {45.0f, -45.0f}) {
        float radians = angle * 3.14159265f / 180;
        engine::Vec2 along{std::cos(radians) * length / 2, std::sin(radians) * length / 2};
        engine::Vec2 across{-std::sin(radians) * thickness / 2, std::cos(radians) * thickness / 2};
        // The corners go round the outline in order; swapping two neighbours would make the quad
        // cross itself.
        renderer.FillQuad({centre - along - across, centre - along + across, centre + along + across,
                           centre + along - across},
                          color);
    }
}

bool Inside(const std::optional<engine::Rect>& rect, engine::Vec2 p) {
    return rect && rect->Contains(p);
}

}  // namespace

AdOverlay::AdOverlay(platform::ads::SandboxAdNetwork& network, const engine::Clock& clock,
                     double rewardSeconds)
    : network_(network),
      clock_(clock),
      rewardSeconds_(rewardSeconds),
      picture_(platform::ads::TestAdImageShapesOf(kPictureWidth, kPictureHeight)) {
    // This can run on the network's thread, so it touches nothing but the atomic; the plain
    // members belong to Update.
    subscription_ = network_.OnShowStarted.Subscribe([this](AdFormat, const std::string&) { ++shows_; });
}

AdOverlay::~AdOverlay() {
    // The handler captures this, so the subscription must end with the overlay.
    network_.OnShowStarted.Unsubscribe(subscription_);
}

void AdOverlay::Update() {
    auto showing = network_.ShowingFormat();
    int shows = shows_.load();
    // A new ad opened (possibly right after another of the same format): its timers start now,
    // which is the frame time the network armed its own reward timer with.
    if (showing && (showing != showing_ || shows != seenShows_)) shownAt_ = clock_.Time();
    // The count separates shows that the format cannot: if one rewarded ad follows another between
    // two updates, showing_ is equal both times, but the count goes from 1 to 2 and the countdown
    // restarts.
    seenShows_ = shows;
    showing_ = showing;
}

// Asks the network rather than showing_, so the answer does not wait for the next Update.
bool AdOverlay::FullScreen() const {
    return network_.ShowingFormat().has_value();
}

AdOverlayTargets AdOverlay::Targets(engine::Vec2 size) const {
    AdOverlayTargets targets;
    CardMetrics u(size);
    targets.format = network_.ShowingFormat();
    if (targets.format) {
        double left = 0;
        // With a reward time of 5, an ad opened at 12.0 and a clock at 14.5, 2.5 seconds are left.
        // Other formats stay at 0 and so offer their close button at once.
        if (*targets.format == AdFormat::Rewarded && showing_ == targets.format)
            left = std::max(0.0, rewardSeconds_ - (clock_.Time() - shownAt_));
        targets.rewardLeft = left;
        // At a width of 1080 this is a square of 108 set 43.2 in from the right and top edges.
        // Leaving it empty during the countdown is what blocks closing, for taps and for Close
        // alike.
        if (left <= 0) targets.close = engine::Rect{size.x - u(14), size.y - u(14), u(10), u(10)};
        targets.action = engine::Rect{u(10), u(12), size.x - u(20), u(13)};
    }
    for (const auto& banner : network_.Banners()) {
        // The first banner that is both visible and loaded wins; the break leaves any further ones
        // undrawn and out of reach of taps.
        if (!banner.visible || !banner.loaded) continue;
        const platform::ads::BannerLayout layout = platform::ads::BannerLayoutOn(size, banner.position);
        targets.banner = layout.strip;
        targets.bannerOpen = layout.open;
        targets.bannerUnit = banner.adUnitId;
        break;
    }
    return targets;
}

std::uint64_t AdOverlay::DrawnState(engine::Vec2 size) const {
    // Draw shows the targets, the picture, and of the reward's countdown the whole seconds.
    const AdOverlayTargets t = Targets(size);
    std::uint64_t key = 1469598103934665603ull;
    // Each value is folded into the running key, so the order of the calls below matters as well
    // as the values.
    auto mix = [&key](double value) { key = (key ^ std::hash<double>{}(value)) * 1099511628211ull; };
    auto mixRect = [&](const std::optional<engine::Rect>& r) {
        // The leading 1 or 0 records whether the rectangle exists, so a missing one differs from
        // one that is all zeros.
        mix(r ? 1 : 0);
        if (r) mix(r->x), mix(r->y), mix(r->width), mix(r->height);
    };
    // Adding 1 keeps a format whose value is 0 apart from no ad at all.
    mix(t.format ? static_cast<double>(*t.format) + 1 : 0);
    mixRect(t.close);
    mixRect(t.action);
    mixRect(t.banner);
    // Rounds up as the countdown label does: 2.9 and 2.1 both give 3, so the key changes only when
    // the label does.
    mix(std::ceil(t.rewardLeft));
    return key;
}

bool AdOverlay::Tap(engine::Vec2 point, engine::Vec2 size) {
    auto targets = Targets(size);
    // The full-screen ad is tested first and returns even when no control was hit, so a tap cannot
    // fall through to a banner beneath it.
    if (targets.format) {
        if (Inside(targets.close, point)) {
            network_.CloseShowing();
        } else if (Inside(targets.action, point)) {
            // An app-open ad's button leads back into the app; the others' lead to the advertiser.
            if (*targets.format == AdFormat::AppOpen)
                network_.CloseShowing();
            else
                network_.ClickShowing();
        }
        return true;
    }
    if (Inside(targets.banner, point)) {
        network_.ClickBanner(targets.bannerUnit);
        return true;
    }
    return false;
}

// Presses the middle of the button through Tap, so both ways out share one path. It answers false
// with no ad open or while a countdown still hides the button.
bool AdOverlay::Close(engine::Vec2 size) {
    const auto targets = Targets(size);
    if (!targets.format || !targets.close) return false;
    const engine::Rect& close = *targets.close;
    return Tap({close.x + close.width / 2, close.y + close.height / 2}, size);
}

void AdOverlay::Draw(SdlRenderer& renderer, engine::Vec2 size) {
    DrawBanner(renderer, size);
    DrawFullScreen(renderer, size);
}

void AdOverlay::DrawBanner(SdlRenderer& renderer, engine::Vec2 size) {
    const auto targets = Targets(size);
    // The strip is left out under a full-screen ad, matching Tap, which ignores the banner then.
    if (targets.banner && targets.bannerOpen && !targets.format)
        DrawBanner(renderer, *targets.banner, *targets.bannerOpen);
}

void AdOverlay::DrawFullScreen(SdlRenderer& renderer, engine::Vec2 size) {
    const auto targets = Targets(size);
    if (targets.format) DrawCard(renderer, size, targets);
}

// The caller must have checked targets.format, which is dereferenced here. The card is filled
// first because everything after it is painted on top.
void AdOverlay::DrawCard(SdlRenderer& renderer, engine::Vec2 size, const AdOverlayTargets& targets) {
    CardMetrics u(size);
    const AdFormat format = *targets.format;
    renderer.FillRect({0, 0, size.x, size.y}, kCardBackground);

    // The badge every test creative carries, top left.
    engine::Rect badge{u(5), size.y - u(12), u(22), u(7)};
    renderer.FillRect(badge, kBadge, u(3.5f));
    renderer.DrawTextBlock("TEST AD", badge, u(3.4f), true, kBadgeText, TextAlign::Center);

    if (targets.close) {
        const auto& c = *targets.close;
        engine::Vec2 centre{c.x + c.width / 2, c.y + c.height / 2};
        renderer.FillRect(c, {1, 1, 1, 0.16f}, c.width / 2);
        DrawCross(renderer, centre, c.width * 0.42f, u(0.9f), kWhite);
    } else {
        engine::Rect pill{size.x - u(37), size.y - u(12), u(32), u(7)};
        renderer.FillRect(pill, {1, 1, 1, 0.16f}, u(3.5f));
        // This branch runs only with time left, so rounding up shows at least 1: 2.1 reads "Reward
        // in 3 s", and 0 never appears.
        int seconds = static_cast<int>(std::ceil(targets.rewardLeft));
        renderer.DrawTextBlock("Reward in " + std::to_string(seconds) + " s", pill, u(3.4f), true, kWhite,
                               TextAlign::Center);
    }

    // The creative: the sandbox's own "TEST AD" picture, as wide as the card allows.
    float pictureWidth = size.x - u(16);
    // Half the width matches the 640 by 320 layout of the shapes: a canvas 1080 wide gives 907.2
    // by 453.6.
    float pictureHeight = pictureWidth / 2;
    float pictureTop = size.y * 0.78f;
    engine::Rect picture{u(8), pictureTop - pictureHeight, pictureWidth, pictureHeight};
    renderer.FillRect(picture, {0.14f, 0.16f, 0.2f, 1}, u(3));
    const engine::Rect inner{picture.x + u(1), picture.y + u(1), picture.width - u(2), picture.height - u(2)};
    renderer.FillRect(inner, picture_.background);
    // The shapes count their rows from the top; the canvas's y grows upwards.
    const float sx = inner.width / kPictureWidth, sy = inner.height / kPictureHeight;
    // The block's bottom row becomes its lower edge: with sy 1.35 and an inner height of 432, a
    // block at row 0 that is 80 high starts 324 above inner.y and reaches the top.
    for (const engine::Rect& block : picture_.blocks)
        renderer.FillRect({inner.x + block.x * sx, inner.y + inner.height - (block.y + block.height) * sy,
                           block.width * sx, block.height * sy},
                          picture_.ink);

    // From here y is the upper edge of the next text and moves down. Each text is measured first
    // because its rectangle is given by the lower edge, y minus the height.
    float y = picture.y - u(4);
    float titleHeight = renderer.MeasureTextBlock(Title(format), size.x - u(16), u(5.6f), true);
    renderer.DrawTextBlock(Title(format), {u(8), y - titleHeight, size.x - u(16), titleHeight}, u(5.6f), true,
                           kWhite, TextAlign::Center);
    y -= titleHeight + u(2.5f);

    std::string body =
        "This is a test ad from the sandbox ad network. No real ad was requested, and nothing is "
        "paid or tracked.";
    // The presence of the close button stands for the end of the countdown, so text and button
    // switch together.
    if (format == AdFormat::Rewarded)
        body = targets.close
                   ? "Reward granted. Close the ad to go on."
                   : "Keep it open until the countdown ends to get your reward. This is a test ad from the "
                     "sandbox ad network.";
    float bodyHeight = renderer.MeasureTextBlock(body, size.x - u(20), u(3.8f), false);
    renderer.DrawTextBlock(body, {u(10), y - bodyHeight, size.x - u(20), bodyHeight}, u(3.8f), false, kMuted,
                           TextAlign::Center);

    if (targets.action) {
        const auto& a = *targets.action;
        renderer.FillRect(a, kAction, a.height / 2);
        renderer.DrawTextBlock(format == AdFormat::AppOpen ? "Continue to app" : "Learn more", a, u(4.4f),
                               true, kWhite, TextAlign::Center);
    }
    renderer.DrawTextBlock("Sandbox ad network \xC2\xB7 test ads only", {u(5), u(3), size.x - u(10), u(6)},
                           u(3), false, kMuted, TextAlign::Center);
}

void AdOverlay::DrawBanner(SdlRenderer& renderer, engine::Rect strip, engine::Rect open) {
    // Here u is a hundredth of the strip's width, not of the canvas as in the card.
    const float u = strip.width / 100;
    renderer.FillRect(strip, {0.97f, 0.97f, 0.98f, 1});
    // The half unit allows for rounding in the strip's position. The thin line goes on the edge
    // facing the app: the upper edge of a bottom banner, the lower edge of a top one.
    const bool atBottom = strip.y <= 0.5f;
    renderer.FillRect(
        {strip.x, atBottom ? strip.y + strip.height - u * 0.3f : strip.y, strip.width, u * 0.3f},
        {0.82f, 0.83f, 0.86f, 1});

    // In a strip 100 high the icon is 64, with 18 free above and below.
    const float iconSize = strip.height * 0.64f;
    engine::Rect icon{strip.x + u * 3, strip.y + (strip.height - iconSize) / 2, iconSize, iconSize};
    renderer.FillRect(icon, kAction, iconSize * 0.22f);
    renderer.DrawTextBlock("AD", icon, iconSize * 0.42f, true, kWhite, TextAlign::Center);

    float textX = icon.x + icon.width + u * 3;
    // The strip holds two rows: this one spans 54 to 84 percent of its height, the line of text
    // below 14 to 46, so they cannot overlap.
    engine::Rect tag{textX, strip.y + strip.height * 0.54f, u * 15, strip.height * 0.3f};
    renderer.FillRect(tag, kBadge, tag.height / 2);
    renderer.DrawTextBlock("TEST AD", tag, tag.height * 0.6f, true, kBadgeText, TextAlign::Center);
    engine::Rect headline{tag.x + tag.width + u * 2, tag.y, u * 40, tag.height};
    renderer.DrawTextBlock("Sandbox banner", headline, tag.height * 0.72f, true, {0.13f, 0.14f, 0.17f, 1},
                           TextAlign::Left);
    // The width of 57 is the tag's 15, the gap of 2 and the headline's 40, so both rows end at the
    // same x.
    engine::Rect line{textX, strip.y + strip.height * 0.14f, u * 57, strip.height * 0.32f};
    renderer.DrawTextBlock("A test ad from the sandbox network", line, line.height * 0.66f, false,
                           {0.38f, 0.4f, 0.45f, 1}, TextAlign::Left);

    renderer.FillRect(open, kAction, open.height / 2);
    renderer.DrawTextBlock("Open", open, open.height * 0.45f, true, kWhite, TextAlign::Center);
}

}  // namespace desktop
