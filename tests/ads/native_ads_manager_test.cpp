// The native ad panel: when it requests, how it backs off after failures, how it fills or hides each
// object for an ad, and how the per-frame overlap check and the full block switch the ad's colliders.
#include "ads/native_ads_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_test_scene.h"
#include "ads/applovin_manager.h"
#include "ads/fake_native_ad_sdk.h"
#include "platform/ads/sandbox_native_ad.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/text_label.h"

namespace {

using adstest::kStep;
using platform::ads::NativeAdAssets;
using platform::ads::NativeAsset;
using platform::ads::SandboxNativeAd;

// Anchors and pivot all sit at zero, so the local position is the rect's lower-left corner and the
// size delta is its full size. The overlap tests rely on this: the headline placed at 140, 450
// with size 600 by 80 covers 140..740 by 450..530.
engine::RectTransform& Place(engine::GameObject& object, float x, float y, float w, float h) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({w, h});
    rect.SetLocalPosition({x, y, 0});
    return rect;
}

// Builds a child object with its rect, an optional collider and the widget W, and returns the
// widget; callers reach the object itself through Object(). Pass collider = false for an object
// that must not become one of the panel's overlap items.
template <class W>
W& Widget(engine::GameObject& parent, const char* name, float x, float y, float w, float h,
          bool collider = true) {
    auto& object = parent.AddChild(name);
    Place(object, x, y, w, h);
    if (collider) object.AddComponent<engine::BoxCollider>();
    return object.AddComponent<W>();
}

// Makes a one-pixel opaque white texture. The pixels are the same for each call, so the label is
// what a test compares to tell the icon from the big image.
engine::Texture Pixel(const char* label) {
    auto texture = std::make_shared<engine::TextureData>();
    texture->width = texture->height = 1;
    texture->rgba = {255, 255, 255, 255};
    texture->label = label;
    return texture;
}

// Fills each asset that the panel has a widget for, with a single image. Tests that need a gap
// reset one member of the result or start from an empty NativeAdAssets instead.
NativeAdAssets FullAssets() {
    NativeAdAssets assets;
    assets.icon = Pixel("icon");
    assets.headline = "Headline";
    assets.store = "Store";
    assets.body = "Body";
    assets.callToAction = "Install";
    assets.images = {Pixel("image")};
    return assets;
}

// A complete panel under a fake native SDK and a virtual clock. The clock is declared first
// because the SDK and the scene keep using it, and the scene comes after the SDK so that it is
// destroyed first: its frame service calls into the SDK through `this`. For the same reason an
// instance must stay where it was built.
struct NativeScene {
    engine::VirtualClock clock{kStep, adstest::FixedWallStart()};
    adstest::FakeNativeAdSdk sdk{clock};
    engine::Scene scene{clock};
    ApplovinManager* ads = nullptr;
    engine::GameObject* screen = nullptr;
    engine::GameObject* panelRoot = nullptr;
    engine::GameObject* cover = nullptr;
    engine::RawImage* icon = nullptr;
    engine::TextLabel* headline = nullptr;
    engine::TextLabel* store = nullptr;
    engine::TextLabel* body = nullptr;
    engine::RawImage* bigImage = nullptr;
    engine::GameObject* ctaBack = nullptr;
    engine::TextLabel* ctaText = nullptr;
    engine::RectTransform* control = nullptr;
    NativeAdsManager* panel = nullptr;

    // Builds the whole tree and fills the panel's fields before the scene starts, then runs one
    // frame. The panel's first enable is therefore already spent when a test body begins, and the
    // next ReEnable() is the one that leads to a request.
    explicit NativeScene(float nativeAdDelay = 1) {
        engine::Log::Clear();
        scene.Platform().nativeAds = &sdk;
        // Runs the actions queued for the SDK's main thread once a frame. Without this service a
        // queued retry would wait forever, and it is also the source of the extra kStep in the
        // expected retry times.
        scene.AddFrameService([this] { sdk.Update(); });
        ads = &scene.CreateRoot("Ads").AddComponent<ApplovinManager>();
        ads->nativeAdID = "sandbox-ad-0000000000000000/0000000000";

        auto& canvas = scene.CreateRoot("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        screen = &canvas.AddChild("Screen");
        Place(*screen, 0, 0, 1080, 1920);
        panelRoot = &screen->AddChild("Panel");
        Place(*panelRoot, 0, 0, 1080, 600);
        icon = &Widget<engine::RawImage>(*panelRoot, "Icon", 20, 400, 100, 100);
        headline = &Widget<engine::TextLabel>(*panelRoot, "Headline", 140, 450, 600, 80);
        store = &Widget<engine::TextLabel>(*panelRoot, "Store", 140, 400, 300, 40);
        body = &Widget<engine::TextLabel>(*panelRoot, "Body", 20, 300, 1000, 80);
        bigImage = &Widget<engine::RawImage>(*panelRoot, "BigImage", 20, 100, 700, 180);
        // The background gets no collider of its own; the label inside it has one, so the call to
        // action counts as one overlap item and not two.
        ctaBack = &Widget<engine::Image>(*panelRoot, "CtaBack", 760, 100, 300, 100, false).Object();
        ctaText = &Widget<engine::TextLabel>(*ctaBack, "CtaText", 0, 0, 300, 100);
        // An inactive child with a collider, there to prove that the panel leaves it out: the six
        // active widgets with colliders are the expected items, and this would be a seventh.
        auto& hidden = panelRoot->AddChild("Hidden", false);
        Place(hidden, 0, 0, 10, 10);
        hidden.AddComponent<engine::BoxCollider>();
        cover = &screen->AddChild("Cover");
        auto& controlObject = screen->AddChild("Control");
        // Parked at 2000, 2000, outside the 1080 by 1920 screen, so it covers nothing until a test
        // moves it.
        control = &Place(controlObject, 2000, 2000, 60, 60);

        panel = &screen->AddComponent<NativeAdsManager>();
        panel->nativeAdGo = panelRoot;
        panel->nativeAdGoOver = cover;
        panel->appIcon = icon;
        panel->headlines = headline;
        panel->store = store;
        panel->bodyText = body;
        panel->bigImage = bigImage;
        panel->buttonText = ctaText;
        panel->buttonBack = ctaBack;
        panel->nativeAdDelay = nativeAdDelay;
        panel->adsManager = ads;
        scene.Start();
        Frame();
    }

    void Frame() { scene.RunFrame(); }
    void RunFor(double seconds) { adstest::RunFor(scene, clock, seconds); }
    bool RunUntil(const std::function<bool()>& done) { return adstest::RunUntil(scene, clock, done); }
    // Completes the waiting initializations on the calling thread, then runs a frame so that work
    // posted by their callbacks can take effect. Call it before the first request, since a request
    // made earlier is dropped.
    void InitializeNativeSdk() {
        sdk.CompleteInitialization();
        Frame();
    }
    // The panel is a component of the screen object, so this disables and enables it with no frame
    // in between. Time does not move, which lets a test measure the delay from the clock reading
    // taken just before.
    void ReEnable() {
        screen->SetActive(false);
        screen->SetActive(true);
    }
    // Counts over all loaders, replaced ones included, so the number only grows and "more than
    // before" means a new load.
    std::size_t Loads() const { return sdk.AllLoads().size(); }
    // Requests after a re-enable and waits for the load to reach the SDK.
    void Request() {
        // Taken before the re-enable, so that loads from earlier requests cannot end the wait.
        const auto before = Loads();
        ReEnable();
        RunUntil([&] { return Loads() > before; });
    }
    // Needs an earlier request: the outcome is raised on the newest loader, and there is none
    // until the panel has asked for one.
    void Fail() { sdk.LastLoader()->OnAdFailedToLoad.Raise(adstest::NoFill()); }
    // Only raises the event; the panel takes up the ad in the next frame, so call Frame() before
    // checking widgets. The ad is returned so that a test can ask which objects were registered on
    // it.
    std::shared_ptr<SandboxNativeAd> Load(NativeAdAssets assets) {
        auto ad = std::make_shared<SandboxNativeAd>(std::move(assets));
        sdk.LastLoader()->OnAdLoaded.Raise(ad);
        return ad;
    }
    // Follows the order of the panel's items, where index 1 is the headline and index 5 the
    // call-to-action label. The expected vectors below depend on that order.
    std::vector<bool> ColliderStates() const {
        std::vector<bool> out;
        for (auto& item : panel->OverlappableItems()) out.push_back(item.itemCollider->enabled);
        return out;
    }
};

TEST(NativeAdsManager, TheFirstEnableOnlyShowsTheCoverAndEachLaterOneRequestsAfterTheDelay) {
    NativeScene s(1);
    s.InitializeNativeSdk();
    // Ten seconds is far longer than the one-second delay, so the empty loader list shows that no
    // request was pending from the first enable.
    s.RunFor(10);
    EXPECT_TRUE(s.sdk.Loaders().empty());
    EXPECT_TRUE(s.cover->ActiveSelf());

    const double enabledAt = s.clock.Time();
    s.ReEnable();
    ASSERT_TRUE(s.RunUntil([&] { return s.Loads() == 1; }));
    // The one-second delay plus one quarter-second frame gives 1.25.
    EXPECT_EQ(s.sdk.AllLoads()[0] - enabledAt, 1 + kStep)
        << "the delay, then one frame through the dispatcher";
    EXPECT_EQ(s.sdk.LastLoader()->Unit(), s.ads->NativeAdID());
    EXPECT_EQ(adstest::LogCount("RNA -> True"), 1);
    EXPECT_EQ(adstest::LogCount("REQ -> START"), 1);
}

TEST(NativeAdsManager, ARequestBeforeTheNativeSdkIsInitializedIsDroppedWithoutARetry) {
    NativeScene s;
    s.ReEnable();
    // Initialization is never completed here. 200 seconds outlasts even the longest back-off of
    // 64, so a retry would have shown up as a second "RNA" line or a loader.
    s.RunFor(200);
    EXPECT_EQ(adstest::LogCount("RNA -> False"), 1);
    EXPECT_EQ(adstest::LogCount("REQ -> START"), 0);
    EXPECT_TRUE(s.sdk.Loaders().empty());
}

TEST(NativeAdsManager, FailuresRetryAfter2To64SecondsUnderTheCoverAndALoadResetsTheDelay) {
    NativeScene s;
    s.InitializeNativeSdk();
    s.Request();
    // The retry waits out the back-off, then runs in the native SDK's next main-thread update.
    auto waitAfterFailure = [&] {
        const auto before = s.Loads();
        const double handledAt = s.clock.Time();
        s.Fail();
        // The -1 matches none of the expected waits, so a retry that never comes fails the
        // comparison instead of hanging the test.
        if (!s.RunUntil([&] { return s.Loads() > before; })) return -1.0;
        EXPECT_TRUE(s.cover->ActiveSelf());
        // The extra frame is taken off to leave the bare back-off: a load 2.25 seconds after the
        // first failure counts as 2.
        return s.sdk.AllLoads().back() - handledAt - kStep;
    };
    // The wait doubles with each failure and stops at 64, reached at the sixth. The seventh
    // failure still raises the attempt count to 7 although its wait no longer grows.
    for (double expected : {2, 4, 8, 16, 32, 64, 64}) EXPECT_EQ(waitAfterFailure(), expected);
    EXPECT_EQ(s.panel->RetryAttempt(), 7);
    EXPECT_EQ(adstest::LogCount("NATIVE FAILED " + adstest::NoFill().ToString()), 7);

    s.Load(FullAssets());
    s.Frame();
    EXPECT_FALSE(s.cover->ActiveSelf());
    EXPECT_EQ(s.panel->RetryAttempt(), 0);
    EXPECT_EQ(waitAfterFailure(), 2);
}

TEST(NativeAdsManager, AnEarlierLoaderIsNoLongerHeardOnceANewRequestIsMade) {
    NativeScene s;
    s.InitializeNativeSdk();
    s.Request();
    auto first = s.sdk.LastLoader();
    s.Request();
    ASSERT_NE(s.sdk.LastLoader(), first);
    // Both outcomes are raised on the replaced loader. A panel still listening to it would count a
    // failure or take the ad, and the second of frames leaves time for any queued work to run.
    first->OnAdFailedToLoad.Raise(adstest::NoFill());
    first->OnAdLoaded.Raise(std::make_shared<SandboxNativeAd>(FullAssets()));
    s.RunFor(1);
    EXPECT_EQ(s.panel->RetryAttempt(), 0);
    EXPECT_EQ(s.panel->CurrentAd(), nullptr);
}

TEST(NativeAdsManager, DisablingDuringARetryWaitCancelsItAndTheNextEnableRequestsAfresh) {
    NativeScene s;
    s.InitializeNativeSdk();
    s.Request();
    s.Fail();
    s.Frame();  // a retry in 2 s is waiting
    s.screen->SetActive(false);
    // Well past the two-second retry, so a load count that stays at 1 means the wait was cancelled
    // and not merely paused.
    s.RunFor(10);
    EXPECT_EQ(s.Loads(), 1u);

    const double enabledAt = s.clock.Time();
    s.screen->SetActive(true);
    ASSERT_TRUE(s.RunUntil([&] { return s.Loads() == 2; }));
    EXPECT_EQ(s.sdk.AllLoads().back() - enabledAt, 1 + kStep);
    const double handledAt = s.clock.Time();
    s.Fail();
    ASSERT_TRUE(s.RunUntil([&] { return s.Loads() == 3; }));
    // This is the second failure in a row, because disabling does not reset the count: the
    // back-off is 4 seconds and not 2, plus one frame, 4.25 in all.
    EXPECT_EQ(s.sdk.AllLoads().back() - handledAt, 4 + kStep) << "the failure count went on from before";
}

TEST(NativeAdsManager, AMissingCallToActionHidesItsLabelAndBackgroundAndTheNextAdShowsBoth) {
    NativeScene s;
    s.InitializeNativeSdk();
    s.Request();
    auto assets = FullAssets();
    // Resetting the optional makes the asset missing, which differs from an empty text: that one
    // still counts as present.
    assets.callToAction.reset();
    s.Load(assets);
    s.Frame();
    EXPECT_FALSE(s.ctaText->Object().ActiveSelf());
    EXPECT_FALSE(s.ctaBack->ActiveSelf());

    s.Request();
    auto ad = s.Load(FullAssets());
    s.Frame();
    EXPECT_TRUE(s.ctaText->Object().ActiveSelf());
    EXPECT_TRUE(s.ctaBack->ActiveSelf());
    EXPECT_EQ(s.ctaText->Text(), "Install");
    // Only the label's object is registered for the call to action; the background is shown and
    // hidden along with it but not registered.
    EXPECT_EQ(ad->RegisteredObjects(NativeAsset::CallToAction),
              std::vector<engine::GameObject*>{&s.ctaText->Object()});
}

TEST(NativeAdsManager, FillsEachPresentAssetAndHidesEachMissingOne) {
    NativeScene s;
    s.InitializeNativeSdk();
    s.Request();
    // Icon, body and images are left unset, so their three objects must be hidden, while the
    // headline is set to an empty text and must stay on.
    NativeAdAssets assets;
    assets.headline = "";
    assets.store = "Sandbox Store";
    assets.callToAction = "Go";
    auto ad = s.Load(assets);
    EXPECT_EQ(s.headline->Text(), "") << "nothing is filled before the next frame";
    s.Frame();

    EXPECT_FALSE(s.icon->Object().ActiveSelf());
    EXPECT_TRUE(s.headline->Object().ActiveSelf()) << "an empty headline is present";
    EXPECT_EQ(ad->RegisteredObjects(NativeAsset::Headline),
              std::vector<engine::GameObject*>{&s.headline->Object()});
    EXPECT_EQ(s.store->Text(), "Sandbox Store");
    EXPECT_FALSE(s.body->Object().ActiveSelf());
    EXPECT_FALSE(s.bigImage->Object().ActiveSelf());
    EXPECT_EQ(s.ctaText->Text(), "Go");
    EXPECT_TRUE(ad->RegisteredObjects(NativeAsset::Icon).empty());

    s.Request();
    // A full ad after a partial one: the objects hidden for the first must be switched on again,
    // not just given new contents.
    auto full = s.Load(FullAssets());
    s.Frame();
    EXPECT_TRUE(s.icon->Object().ActiveSelf());
    EXPECT_EQ(s.icon->GetTexture()->label, "icon");
    EXPECT_TRUE(s.bigImage->Object().ActiveSelf());
    EXPECT_EQ(s.bigImage->GetTexture()->label, "image");
    EXPECT_EQ(full->RegisteredObjects(NativeAsset::Image),
              std::vector<engine::GameObject*>{&s.bigImage->Object()});
    EXPECT_EQ(s.body->Text(), "Body");
}

TEST(NativeAdsManager, AFailedRegistrationIsOneWarningAndTheAssetStaysFilled) {
    NativeScene s;
    s.InitializeNativeSdk();
    s.Request();
    auto assets = FullAssets();
    assets.failRegistrations = true;
    s.Load(assets);
    // Clears the lines written during setup and the request, so that the exact list below holds
    // only what this one frame logs, in the order in which the panel handles the assets.
    engine::Log::Clear();
    s.Frame();
    EXPECT_EQ(
        adstest::LogTexts(),
        (std::vector<std::string>{
            "NATIVE LOADED SandboxNativeAd(\"Headline\")", "RegisterIconImageGameObject Unsuccessfull",
            "RegisterHeadlineTextGameObject Unsuccessfull", "RegisterStoreGameObject Unsuccessfull",
            "RegisterBodyTextGameObject Unsuccessfull", "RegisterCallToActionGameObject Unsuccessfull"}));
    EXPECT_EQ(s.headline->Text(), "Headline");
    EXPECT_TRUE(s.headline->Object().ActiveSelf());
}

TEST(NativeAdsManager, AnAdLoadedWhileDisabledGoesOnThePanelAfterTheNextEnableUnderItsCover) {
    NativeScene s;
    s.InitializeNativeSdk();
    s.Request();
    s.screen->SetActive(false);
    // The loader is still heard while the panel is disabled, but the ad only waits: the frames
    // that follow leave the headline empty.
    s.Load(FullAssets());
    s.RunFor(1);
    EXPECT_EQ(s.headline->Text(), "");
    s.screen->SetActive(true);
    EXPECT_TRUE(s.cover->ActiveSelf());
    // One quarter-second frame is shorter than the new request's one-second delay, so what appears
    // here is the earlier ad, under the cover that the enable switched on.
    s.Frame();
    EXPECT_EQ(s.headline->Text(), "Headline");
    EXPECT_TRUE(s.cover->ActiveSelf()) << "until the newer request completes";
}

TEST(NativeAdsManager, CollectsTheCollidersOfActiveObjectsOnceWhenCreated) {
    NativeScene s;
    const auto& items = s.panel->OverlappableItems();
    // The six are the icon, headline, store, body, big image and call-to-action label.
    ASSERT_EQ(items.size(), 6u) << "the collider below an inactive object is not an item";
    EXPECT_EQ(s.panel->ItemsToCheck().size(), 6u);
    EXPECT_EQ(items[1].itemTrans, s.headline->Object().Rect());
    EXPECT_EQ(items[1].itemCollider, s.headline->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(items[5].itemTrans, s.ctaText->Object().Rect());
}

TEST(NativeAdsManager, CollidersUnderAListedControlAreOffAndAFullBlockKeepsThemAllOff) {
    NativeScene s;
    s.panel->transformsToCheck = {s.control};
    // Over the headline (140..740 x 450..530); the store (140..440 x 400..440) only touches it along y=440.
    s.control->SetLocalPosition({700, 440, 0});
    // The control now spans 700..760 by 440..500 and shares 700..740 by 450..500 with the
    // headline, so only index 1 goes off.
    s.control->SetSizeDelta({60, 60});
    s.Frame();
    EXPECT_EQ(s.ColliderStates(), (std::vector<bool>{true, false, true, true, true, true}));

    s.panel->EnableDisableColliders(false);
    EXPECT_TRUE(s.panel->FullBlock());
    // With the control moved away, the overlap check alone would switch the headline's collider on
    // again; the block has to hold for all the frames of the next second.
    s.control->SetLocalPosition({2000, 2000, 0});
    s.RunFor(1);
    EXPECT_EQ(s.ColliderStates(), std::vector<bool>(6, false));

    // Moved back before the block is lifted, to show the order: lifting it switches on all six,
    // the covered headline too, and the next frame's check takes that one off.
    s.control->SetLocalPosition({700, 440, 0});
    s.panel->EnableDisableColliders(true);
    EXPECT_EQ(s.ColliderStates(), std::vector<bool>(6, true)) << "all on at once";
    s.Frame();
    EXPECT_EQ(s.ColliderStates(), (std::vector<bool>{true, false, true, true, true, true}))
        << "then checked again";
}

TEST(NativeAdsManager, WithNoListedControlsEveryColliderIsSwitchedOnEachFrame) {
    NativeScene s;
    // Switched off from outside the panel. With an empty control list nothing can be covered, so
    // the next frame must put it back on.
    s.headline->GetComponent<engine::BoxCollider>()->enabled = false;
    s.Frame();
    EXPECT_EQ(s.ColliderStates(), std::vector<bool>(6, true));
}

// A window with nothing to do sleeps between frames: the panel's every-frame check says when a frame
// would switch a collider, and nothing else keeps it awake.
TEST(NativeAdsManager, HasFrameWorkOnlyWhenTheOverlapCheckWouldSwitchACollider) {
    NativeScene s;
    s.panel->transformsToCheck = {s.control};
    s.Frame();
    EXPECT_FALSE(s.panel->FrameWorkPending()) << "checked, nothing moved";

    s.control->SetLocalPosition({700, 440, 0});
    // Asking must not switch anything itself; the collider changes in the frame that follows,
    // after which nothing is pending.
    EXPECT_TRUE(s.panel->FrameWorkPending()) << "the control moved over the headline";
    s.Frame();
    EXPECT_EQ(s.ColliderStates(), (std::vector<bool>{true, false, true, true, true, true}));
    EXPECT_FALSE(s.panel->FrameWorkPending());

    s.headline->GetComponent<engine::BoxCollider>()->enabled = true;
    EXPECT_TRUE(s.panel->FrameWorkPending()) << "a collider switched by someone else is switched back";
    s.Frame();
    EXPECT_FALSE(s.panel->FrameWorkPending());

    s.panel->EnableDisableColliders(false);
    // The headline's collider is off and no longer covered, which would count as work without the
    // block.
    s.control->SetLocalPosition({2000, 2000, 0});
    EXPECT_FALSE(s.panel->FrameWorkPending()) << "a full block checks nothing";
    s.panel->EnableDisableColliders(true);
    EXPECT_FALSE(s.panel->FrameWorkPending()) << "all on, and nothing is covered";
    // Repeats the first move after the block is lifted, to show that the check has resumed.
    s.control->SetLocalPosition({700, 440, 0});
    EXPECT_TRUE(s.panel->FrameWorkPending());
}

}  // namespace
