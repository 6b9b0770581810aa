// The app-open controller: every load is the tracked one, a show with nothing ready loads at once, and
// each successful load raises the manager's event.
#include "ads/applovin_app_ad_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "ads/ad_test_scene.h"

namespace {

using adstest::ControllerScene;

// LoadAd takes a delay in seconds. The 1 s load replaces the waiting 5 s one, so ten seconds show
// a single request, made 1 s after the start.
TEST(ApplovinAppAdController, EveryLoadIsTrackedSoALaterOneReplacesTheWaitingOne) {
    ControllerScene s;
    ApplovinAppAdController controller("open", s.Context());
    EXPECT_FALSE(controller.TrackedLoad().Valid()) << "the constructor loads nothing";
    const double start = s.clock.Time();
    controller.LoadAd(5);
    controller.LoadAd(1);
    s.RunFor(10);
    const auto loads = s.sdk.Calls("LoadAppOpenAd");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].time - start, 1);
}

TEST(ApplovinAppAdController, ShowWithNothingReadyLoadsAtOnceBesideTheWaitingLoad) {
    ControllerScene s;
    ApplovinAppAdController controller("open", s.Context());
    controller.LoadAd(3);
    const double start = s.clock.Time();
    controller.ShowAd();
    // No frame has run since ShowAd, so the count proves the request was made synchronously.
    ASSERT_EQ(s.sdk.Count("LoadAppOpenAd"), 1) << "inside the call";
    EXPECT_TRUE(controller.TrackedLoad().IsRunning());
    s.RunFor(5);
    const auto loads = s.sdk.Calls("LoadAppOpenAd");
    // The waiting load is not cancelled: request 0 came from ShowAd, request 1 comes 3 s after the
    // start as planned.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].time - start, 3);
    EXPECT_EQ(s.sdk.Count("ShowAppOpenAd"), 0);

    // With an ad ready, the same call shows it and asks for no further load, so the load count
    // stays at 2.
    s.sdk.SetReady("appopen", "open", true);
    controller.ShowAd();
    EXPECT_EQ(s.sdk.Count("ShowAppOpenAd"), 1);
    EXPECT_EQ(s.sdk.Count("LoadAppOpenAd"), 2);
}

TEST(ApplovinAppAdController, EachLoadRaisesTheEventAndLogsTheTimeSinceStart) {
    ControllerScene s;
    ApplovinAppAdController controller("open", s.Context());
    auto event = std::make_shared<engine::UiEvent<>>();
    int raised = 0;
    event->AddListener([&] { ++raised; });
    controller.SetOnOpenAdLoadedOnStart(event);

    // Ten quarter-second frames reach exactly 2.5, the number expected in the log line.
    s.RunFor(2.5);
    s.sdk.appOpenEvents.OnLoaded.Raise("open", adstest::Info("open"));
    s.Frame();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(adstest::LogCount("LOADED -> 2.5"), 1);
    // A second load raises the event again, so it is not limited to the first one.
    s.sdk.appOpenEvents.OnLoaded.Raise("open", adstest::Info("open"));
    s.Frame();
    EXPECT_EQ(raised, 2);
}

TEST(ApplovinAppAdController, ACloseLoadsTheNextAdAtOnce) {
    ControllerScene s;
    ApplovinAppAdController controller("open", s.Context());
    s.sdk.appOpenEvents.OnHidden.Raise("open", adstest::Info("open"));
    s.RunFor(1);
    EXPECT_EQ(s.sdk.Count("LoadAppOpenAd"), 1);
    s.sdk.appOpenEvents.OnDisplayFailed.Raise(
        "open", platform::ads::MakeError(platform::ads::AdErrorCode::DisplayFailed), adstest::Info("open"));
    // 70 s outlasts the longest back-off of 64 s, so a delayed retry would be seen too.
    s.RunFor(70);
    EXPECT_EQ(s.sdk.Count("LoadAppOpenAd"), 1) << "a failed display is left alone";
}

}  // namespace
