/*
 * Runs the desktop ad overlay against the sandbox network, on a clock that moves a sixtieth of a
 * second per frame. Ads are loaded and shown through the network; the overlay then reports where
 * its buttons are, takes or declines taps, and closes what is open, and tests check the effect
 * back on the network. One group of tests works on positions and taps alone, while the other draws
 * the overlay and counts pixels of the picture's lettering. Changes generally need a frame to
 * travel between the two, so frames are run after each step.
 */
#include "platform/desktop/ad_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/ads/sandbox_ad_art.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/engine/clock.h"
#include "software_renderer_test_base.h"

namespace desktop {
namespace {

using platform::ads::AdFormat;

constexpr engine::Vec2 kCanvas{1080, 1920};

engine::Vec2 Centre(const engine::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The sandbox network as the window meets it, with no latency, on a virtual clock.
struct SandboxOnClock {
    SandboxOnClock() : network(Settings()), overlay(network, clock, 5) {
        network.SetSdkKey("key");
        network.Initialize();
        Frames(1);
    }

    static platform::ads::SandboxAdSettings Settings() {
        platform::ads::SandboxAdSettings settings;
        settings.initializeLatency = 0;
        settings.loadLatency = 0;
        settings.rewardSeconds = 5;
        settings.deterministic = true;
        return settings;
    }

    // The order matters: the clock moves first, the network then acts on the new time, and the
    // overlay updates last so that it sees the network's state from this same frame.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.EndFrame();
            network.Tick(clock.Time());
            overlay.Update();
        }
    }

    // Loads, gives the load two frames to arrive, shows, then runs one more frame so the overlay
    // picks the ad up.
    void Open(AdFormat format) {
        if (format == AdFormat::Rewarded) network.LoadRewardedAd("unit");
        if (format == AdFormat::Interstitial) network.LoadInterstitial("unit");
        if (format == AdFormat::AppOpen) network.LoadAppOpenAd("unit");
        Frames(2);
        if (format == AdFormat::Rewarded) network.ShowRewardedAd("unit");
        if (format == AdFormat::Interstitial) network.ShowInterstitial("unit");
        if (format == AdFormat::AppOpen) network.ShowAppOpenAd("unit");
        Frames(1);
        // A failure here leaves only this helper, not the calling test, which then goes on with no
        // ad open.
        ASSERT_EQ(network.ShowingFormat(), format);
    }

    // The overlay is built from the clock and the network, so it is declared after both and
    // destroyed before them.
    engine::VirtualClock clock{1.0 / 60.0};
    platform::ads::SandboxAdNetwork network;
    AdOverlay overlay;
};

class OverlayOnNetwork : public ::testing::Test, protected SandboxOnClock {};

// The overlay drawn by the real renderer into a 540 x 960 surface (half the canvas).
class DrawnOverlay : public SoftwareRendererTest, protected SandboxOnClock {
protected:
    // Pixels of the creative's letter colour, and the rows they span (from the top).
    struct Ink {
        // The start values are beyond any row, so the first matching pixel sets both; with no
        // match, bottom stays below top.
        int pixels = 0, top = 1 << 30, bottom = -1;
    };
    Ink DrawAndCountInk() {
        renderer->BeginFrame(kCanvas.x, kCanvas.y);
        overlay.Draw(*renderer, kCanvas);
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(renderer->ReadPixels(), SDL_FreeSurface);
        Ink ink;
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x) {
                // Rows are pitch bytes apart, which may exceed width * 4. Only exact colour
                // matches count, so pixels blended at the letters' edges are left out.
                const Uint8* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
                if (p[0] != 255 || p[1] != 214 || p[2] != 0) continue;
                ++ink.pixels;
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        return ink;
    }
};

TEST_F(OverlayOnNetwork, RewardedAdCountsDownToItsRewardBeforeItCanBeClosed) {
    std::atomic<int> rewards = 0;
    network.rewardedEvents.OnReceivedReward.Subscribe([&](auto&&...) { ++rewards; });
    Open(AdFormat::Rewarded);
    auto targets = overlay.Targets(kCanvas);
    EXPECT_FALSE(targets.close);
    // One frame has passed since the show, so slightly less than 5 seconds remain; the tolerance
    // of 0.05 is three frames.
    EXPECT_NEAR(targets.rewardLeft, 5, 0.05);
    // Where the close button will be: the tap is the overlay's, and the ad stays.
    EXPECT_TRUE(overlay.Tap({1000, 1850}, kCanvas));
    EXPECT_TRUE(overlay.FullScreen());

    // 302 frames are about 5.03 seconds. The two extra ones absorb rounding in the summed frame
    // times.
    Frames(60 * 5 + 2);
    targets = overlay.Targets(kCanvas);
    ASSERT_TRUE(targets.close);
    EXPECT_EQ(rewards, 1) << "the close button came before the reward";
    EXPECT_TRUE(overlay.Tap(Centre(*targets.close), kCanvas));
    EXPECT_FALSE(network.ShowingFormat());
}

TEST_F(OverlayOnNetwork, TheKeyboardClosesAnAdOnlyOnceItOffersItsCloseButton) {
    EXPECT_FALSE(overlay.Close(kCanvas)) << "no ad is open";
    Open(AdFormat::Rewarded);
    EXPECT_FALSE(overlay.Close(kCanvas)) << "before its reward a rewarded ad cannot be closed";
    EXPECT_TRUE(overlay.FullScreen());
    Frames(60 * 5 + 2);
    EXPECT_TRUE(overlay.Close(kCanvas));
    EXPECT_FALSE(network.ShowingFormat());
    Open(AdFormat::Interstitial);
    EXPECT_TRUE(overlay.Close(kCanvas));
    EXPECT_FALSE(network.ShowingFormat());
}

TEST_F(OverlayOnNetwork, FullScreenAdTakesEveryTapUntilItsCloseButtonIsTapped) {
    std::atomic<int> clicks = 0;
    network.interstitialEvents.OnClicked.Subscribe([&](auto&&...) { ++clicks; });
    Open(AdFormat::Interstitial);
    auto targets = overlay.Targets(kCanvas);
    ASSERT_TRUE(targets.close);
    ASSERT_TRUE(targets.action);
    // A tap on the ad outside its buttons is taken from the app but is no click: the count is
    // still 1 after the action button is tapped next.
    EXPECT_TRUE(overlay.Tap({540, 960}, kCanvas));
    EXPECT_TRUE(overlay.Tap(Centre(*targets.action), kCanvas));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(network.ShowingFormat(), AdFormat::Interstitial);
    EXPECT_TRUE(overlay.Tap(Centre(*targets.close), kCanvas));
    EXPECT_FALSE(network.ShowingFormat());
    EXPECT_FALSE(overlay.Tap({540, 960}, kCanvas)) << "with the ad closed, taps are the app's again";
}

TEST_F(OverlayOnNetwork, AppOpenAdsButtonLeadsBackIntoTheApp) {
    Open(AdFormat::AppOpen);
    auto targets = overlay.Targets(kCanvas);
    ASSERT_TRUE(targets.action);
    EXPECT_TRUE(overlay.Tap(Centre(*targets.action), kCanvas));
    // Unlike the interstitial's action, which leaves its ad open, this one closes the ad at once,
    // with no frame in between.
    EXPECT_FALSE(network.ShowingFormat());
}

TEST_F(OverlayOnNetwork, BannerTakesOnlyTheTapsOnItsStrip) {
    std::atomic<int> clicks = 0;
    network.bannerEvents.OnClicked.Subscribe([&](auto&&...) { ++clicks; });
    network.CreateBanner("banner", platform::ads::BannerPosition::BottomCenter);
    Frames(2);
    EXPECT_FALSE(overlay.Targets(kCanvas).banner) << "a hidden banner is not drawn";
    network.ShowBanner("banner");
    Frames(1);
    auto strip = overlay.Targets(kCanvas).banner;
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->y, 0);
    EXPECT_EQ(strip->width, 1080);
    // Ten units above the strip the tap is declined, so the app can have it; half the strip's
    // height is well inside.
    EXPECT_FALSE(overlay.Tap({540, strip->height + 10}, kCanvas));
    EXPECT_TRUE(overlay.Tap({540, strip->height / 2}, kCanvas));
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DrawnOverlay, EveryShowOfAFullScreenAdDrawsItsTestAdPicture) {
    // Shows that nothing else is drawn in the lettering's colour, so later counts belong to the
    // picture.
    EXPECT_EQ(DrawAndCountInk().pixels, 0) << "no ad is open";
    // The creative's letters as the card scales them: a 640 x 320 image drawn into the picture's
    // inner rectangle (the canvas's width less 18 hundredths, half as high less 2 hundredths).
    const float u = kCanvas.x / 100;
    // The halving turns canvas units into surface pixels. With u = 10.8 the width is (1080 -
    // 194.4) / 2 = 442.8 and the height is (453.6 - 21.6) / 2 = 216, so the image shrinks to about
    // 0.69 by 0.675.
    const float innerWidth = (kCanvas.x - 18 * u) / 2, innerHeight = ((kCanvas.x - 16 * u) / 2 - 2 * u) / 2;
    float area = 0;
    for (const engine::Rect& block : platform::ads::TestAdImageShapesOf(640, 320).blocks)
        area += block.width * block.height;
    const float expected = area * (innerWidth / 640) * (innerHeight / 320);
    // The picture's rows: its top edge is at 78 % of the canvas's height from the bottom.
    const float pictureTop = (kCanvas.y - 0.78f * kCanvas.y) / 2;
    // The same format comes twice in a row, because a second show must draw the picture again
    // after the first was closed.
    for (AdFormat format : {AdFormat::AppOpen, AdFormat::AppOpen, AdFormat::Interstitial}) {
        Open(format);
        const Ink ink = DrawAndCountInk();
        EXPECT_NEAR(ink.pixels, expected, expected * 0.1f);
        EXPECT_GE(ink.top, pictureTop);
        EXPECT_LE(ink.bottom, pictureTop + (kCanvas.x - 16 * u) / 4);
        network.CloseShowing();
        Frames(1);
        EXPECT_EQ(DrawAndCountInk().pixels, 0) << "the closed ad's picture is still drawn";
    }
}

}  // namespace
}  // namespace desktop
