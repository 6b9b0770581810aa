// The back-off that the three full-screen controllers share, seen from the SDK: the wait between each
// load failure and the next load request, and its reset after a successful load.
#include "ads/applovin_base_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/ad_test_scene.h"
#include "ads/applovin_app_ad_controller.h"
#include "ads/applovin_interstitial_controller.h"
#include "ads/applovin_rewarded_controller.h"

namespace {

using adstest::ControllerScene;

struct Format {
    const char* name;
    const char* loadOp;
    std::function<platform::ads::FullScreenAdEvents&(adstest::FakeMediationSdk&)> events;
    std::function<std::shared_ptr<ApplovinBaseController>(const AdControllerContext&)> make;
};

const Format kFormats[] = {{"interstitial", "LoadInterstitial",
                            [](adstest::FakeMediationSdk& s) -> auto& {return s.interstitialEvents;
}  // namespace
, [](const AdControllerContext& c) { return std::make_shared<ApplovinInterstitialController>("inter", c); }
}
,
    {"rewarded", "LoadRewardedAd",
     [](adstest::FakeMediationSdk& s) -> platform::ads::FullScreenAdEvents& { return s.rewardedEvents; },
     [](const AdControllerContext& c) { return std::make_shared<ApplovinRewardedController>("reward", c); }},
    {"app-open", "LoadAppOpenAd", [](adstest::FakeMediationSdk& s) -> auto& {return s.appOpenEvents;
}
, [](const AdControllerContext& c) {
    auto controller = std::make_shared<ApplovinAppAdController>("open", c);
    controller->LoadAd(0);
    return controller;
}
}
,
}
;

// Raises a load failure before the next frame and returns the seconds from the frame that handles it
// to the next load request (-1 when none comes within five minutes).
double WaitAfterFailure(ControllerScene& s, const Format& format) {
    const int before = s.sdk.Count(format.loadOp);
    const double handledAt = s.clock.Time();
    format.events(s.sdk).OnLoadFailed.Raise("unit", adstest::NoFill());
    if (!s.RunUntil([&] { return s.sdk.Count(format.loadOp) > before; })) return -1;
    return s.sdk.Calls(format.loadOp).back().time - handledAt;
}

TEST(ApplovinBaseController, ConsecutiveLoadFailuresBackOffUpTo64SecondsAndALoadResetsIt) {
    for (const auto& format : kFormats) {
        SCOPED_TRACE(format.name);
        ControllerScene s;
        auto controller = format.make(s.Context());
        ASSERT_TRUE(s.RunUntil([&] { return s.sdk.Count(format.loadOp) == 1; }));

        for (double expected : {2, 4, 8, 16, 32, 64, 64}) EXPECT_EQ(WaitAfterFailure(s, format), expected);
        EXPECT_EQ(controller->RetryAttempt(), 7);

        format.events(s.sdk).OnLoaded.Raise("unit", adstest::Info("unit"));
        s.Frame();
        EXPECT_EQ(controller->RetryAttempt(), 0);
        EXPECT_EQ(WaitAfterFailure(s, format), 2);
        EXPECT_EQ(WaitAfterFailure(s, format), 4);
    }
}

TEST(ApplovinBaseController, KeepsTheUnitKeyItWasMadeWith) {
    ControllerScene s;
    ApplovinInterstitialController controller("0123456789abcdef", s.Context());
    EXPECT_EQ(controller.AdsKey(), "0123456789abcdef");
    ASSERT_TRUE(s.RunUntil([&] { return s.sdk.Count("LoadInterstitial") == 1; }));
    EXPECT_EQ(s.sdk.Calls("LoadInterstitial")[0].unit, "0123456789abcdef");
}

}  // namespace
