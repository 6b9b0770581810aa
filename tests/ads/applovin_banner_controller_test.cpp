// The banner controller: created hidden on a transparent background, then one SDK call per change of
// state and none for a request that matches the state.
#include "ads/applovin_banner_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_test_scene.h"

namespace {

using adstest::ControllerScene;

TEST(ApplovinBannerController, IsCreatedHiddenAtTheBottomOnATransparentBackground) {
    ControllerScene s;
    ApplovinBannerController banner("banner", s.Context());
    EXPECT_EQ(s.sdk.Ops(),
              (std::vector<std::string>{"CreateBanner bottom", "SetBannerBackgroundColor", "HideBanner"}));
    EXPECT_EQ(s.sdk.BannerColor(), (engine::Color{0, 0, 0, 0}));
    EXPECT_FALSE(banner.IsBannerShown());
    s.RunFor(5);
    EXPECT_EQ(s.sdk.Calls().size(), 3u) << "no banner load is ever asked for";
}

TEST(ApplovinBannerController, ARequestMatchingTheStateMakesNoCall) {
    ControllerScene s;
    ApplovinBannerController banner("banner", s.Context());
    s.sdk.ClearCalls();
    banner.HideBanner();
    banner.ShowBanner();
    banner.ShowBanner();
    banner.HideBanner();
    banner.HideBanner();
    banner.ShowBanner();
    EXPECT_EQ(s.sdk.Ops(), (std::vector<std::string>{"ShowBanner", "HideBanner", "ShowBanner"}));
    EXPECT_TRUE(banner.IsBannerShown());
}

}  // namespace
