/*
 * Tests how the overlay shares taps with the app while the sandbox network shows ads. Targets
 * gives the parts of the current ad that can be tapped, and Tap returns true when the overlay
 * takes the tap and false when it belongs to the app. The fixture loads and shows an ad through
 * the network, steps whole frames on a virtual clock, then taps the centre of a target and looks
 * at what the network still shows or has reported.
 */
#include "platform/desktop/ad_overlay.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/ads/sandbox_ad_network.h"
#include "platform/engine/clock.h"

namespace desktop {
namespace {

using platform::ads::AdFormat;

constexpr engine::Vec2 kCanvas{1080, 1920};

engine::Vec2 Centre(const engine::Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The sandbox network as the window meets it, with no latency, on a virtual clock.
class OverlayOnNetwork : public ::testing::Test {
protected:
    // The overlay takes the network and the clock, so both are declared before it. The frame at
    // the end lets initialization finish before a test loads an ad.
    OverlayOnNetwork() : network(Settings()), overlay(network, clock, 5) {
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

    // The order matters: the clock moves first, the network then handles what is due at the new
    // time, and the overlay updates from the result.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock.EndFrame();
            network.Tick(clock.Time());
            overlay.Update();
        }
    }

    // The load gets two frames to complete before the show. A failed ASSERT here ends only this
    // helper, and the calling test goes on.
    void Open(AdFormat format) {
        if (format == AdFormat::Rewarded) network.LoadRewardedAd("unit");
        if (format == AdFormat::Interstitial) network.LoadInterstitial("unit");
        if (format == AdFormat::AppOpen) network.LoadAppOpenAd("unit");
        Frames(2);
        if (format == AdFormat::Rewarded) network.ShowRewardedAd("unit");
        if (format == AdFormat::Interstitial) network.ShowInterstitial("unit");
        if (format == AdFormat::AppOpen) network.ShowAppOpenAd("unit");
        Frames(1);
        ASSERT_EQ(network.ShowingFormat(), format);
    }

    engine::VirtualClock clock{1.0 / 60.0};
    platform::ads::SandboxAdNetwork network;
    AdOverlay overlay;
};

TEST_F(OverlayOnNetwork, RewardedAdCountsDownToItsRewardBeforeItCanBeClosed) {
    std::atomic<int> rewards = 0;
    network.rewardedEvents.OnReceivedReward.Subscribe([&](auto&&...) { ++rewards; });
    Open(AdFormat::Rewarded);
    auto targets = overlay.Targets(kCanvas);
    EXPECT_FALSE(targets.close);
    EXPECT_NEAR(targets.rewardLeft, 5, 0.05);
    // Where the close button will be: the tap is the overlay's, and the ad stays.
    EXPECT_TRUE(overlay.Tap({1000, 1850}, kCanvas));
    EXPECT_TRUE(overlay.FullScreen());

    // 302 frames of 1/60 second are about 5.03 seconds, just past the 5 second reward time, so
    // rounding in the clock cannot leave the reward a frame short.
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
    // The middle of the screen is neither button: the overlay takes the tap but reports no click.
    // The count of 1 below comes from the action button alone.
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
    // Unlike the interstitial, which stays open after its action is tapped, this ad closes on it.
    EXPECT_TRUE(overlay.Tap(Centre(*targets.action), kCanvas));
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
    // The canvas origin is at the bottom left, so y = 0 puts the strip on the bottom edge. A tap
    // 10 units above its height goes to the app.
    EXPECT_EQ(strip->y, 0);
    EXPECT_EQ(strip->width, 1080);
    EXPECT_FALSE(overlay.Tap({540, strip->height + 10}, kCanvas));
    EXPECT_TRUE(overlay.Tap({540, strip->height / 2}, kCanvas));
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace desktop
