/*
 * Drives the sandbox ad network's native ads on simulated time: a test adds seconds to a number
 * and hands the total to Tick, and initialization and load results come back through callbacks on
 * another thread. The fixture ties this together with a loader whose handlers write into one
 * shared record, which tests read straight after advancing time. Registration and tap tests need
 * no network; they build an ad directly from assets and deliver pointer events to a small scene.
 * The last test covers the main-thread queue, which is drained by Update.
 */
#include "platform/ads/sandbox_native_ad.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/sandbox_ad_network.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/event_system.h"
#include "platform/engine/widgets/rect_transform.h"

namespace platform::ads {
namespace {

// A native ad panel's objects: each a rectangle with a box collider, side by side on a canvas.
struct Panel {
    // Declared before the scene because the scene's initializer takes it, and members are built in
    // declaration order.
    engine::VirtualClock clock;
    engine::Scene scene{clock};
    std::vector<engine::GameObject*> objects;

    // With anchors and pivot at 0, the local position is the rectangle's corner, so object i
    // covers x from 200 * i to 200 * i + 100 and y from 0 to 100. The gaps of 100 keep a tap on
    // one object from touching its neighbour.
    Panel() {
        auto& root = scene.CreateRoot("Panel");
        root.AddComponent<engine::RectTransform>();
        root.AddComponent<engine::Canvas>();
        for (int i = 0; i < 3; ++i) {
            auto& object = root.AddChild("Asset" + std::to_string(i));
            auto& rect = object.AddComponent<engine::RectTransform>();
            rect.SetAnchors({0, 0}, {0, 0});
            rect.SetPivot({0, 0});
            rect.SetSizeDelta({100, 100});
            rect.SetLocalPosition({200.0f * i, 0, 0});
            object.AddComponent<engine::BoxCollider>();
            objects.push_back(&object);
        }
        scene.Start();
    }

    engine::BoxCollider& Collider(int i) { return *objects[i]->GetComponent<engine::BoxCollider>(); }
    // Hits the middle of object i: for i = 1 the point is (250, 50), inside x 200 to 300. Changing
    // the layout in the constructor means changing this sum too.
    void Tap(int i) {
        engine::EventSystem::Deliver(scene, {engine::PointerPhase::Tap, {200.0f * i + 50, 50}, {}});
    }
};

// The handlers fill this on the network's callback thread, hence the mutex. Tests read it without
// locking, relying on deterministic mode to have finished the callbacks when Tick returns.
struct LoaderRecord {
    std::mutex mutex;
    std::vector<std::shared_ptr<NativeAd>> ads;
    std::vector<std::string> errors;
    // One entry per outcome, whether an ad or an error, so a test can check which thread delivered
    // it.
    std::vector<std::thread::id> threads;
};

class SandboxNativeAdTest : public ::testing::Test {
protected:
    explicit SandboxNativeAdTest(SandboxAdSettings settings = {}) {
        // Set after the caller's settings so no test can turn it off by accident. The copy in
        // settings_ supplies the latencies that tests advance by.
        settings.deterministic = true;
        settings_ = settings;
        network_ = std::make_unique<SandboxAdNetwork>(settings);
    }

    // Tick receives the running total, not the step, so Advance(0) ticks again at the same moment
    // and delivers whatever is already due.
    void Advance(double seconds) {
        now_ += seconds;
        network_->Tick(now_);
    }

    void InitializeNative() {
        network_->Initialize([](const InitializationStatus&) {});
        Advance(settings_.initializeLatency);
    }

    std::shared_ptr<NativeAdLoader> MakeLoader() {
        auto loader = network_->CreateLoader("native-unit");
        loader->OnAdLoaded.Subscribe([this](std::shared_ptr<NativeAd> ad) {
            std::lock_guard lock(record_.mutex);
            record_.ads.push_back(std::move(ad));
            record_.threads.push_back(std::this_thread::get_id());
        });
        loader->OnAdFailedToLoad.Subscribe([this](const LoadError& error) {
            std::lock_guard lock(record_.mutex);
            record_.errors.push_back(error.ToString());
            record_.threads.push_back(std::this_thread::get_id());
        });
        return loader;
    }

    SandboxAdSettings settings_;
    double now_ = 0;
    LoaderRecord record_;
    // Declared last and so destroyed first: a handler that runs while the network is being torn
    // down still finds record_ and its mutex alive.
    std::unique_ptr<SandboxAdNetwork> network_;
};

TEST_F(SandboxNativeAdTest, InitializationCompletesOnTheWorkerAfterTheLatency) {
    std::vector<std::thread::id> threads;
    std::string status;
    network_->Initialize([&](const InitializationStatus& s) {
        threads.push_back(std::this_thread::get_id());
        status = s.ToString();
    });
    // Two halves add up to exactly the latency, so this checks both that nothing comes early and
    // that the result is due at the boundary itself, not after it.
    Advance(settings_.initializeLatency / 2);
    EXPECT_TRUE(threads.empty());
    Advance(settings_.initializeLatency / 2);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(status, "Sandbox: ready (test ads only)");

    network_->Initialize([&](const InitializationStatus&) { threads.push_back(std::this_thread::get_id()); });
    Advance(0);
    EXPECT_EQ(threads.size(), 2u) << "a call after initialization completes at the next Tick";
}

TEST_F(SandboxNativeAdTest, LoaderServesAnAdPlainlyMarkedAsATest) {
    InitializeNative();
    auto loader = MakeLoader();
    loader->LoadAd({});
    Advance(settings_.loadLatency);
    ASSERT_EQ(record_.ads.size(), 1u);
    EXPECT_NE(record_.threads[0], std::this_thread::get_id());
    const auto& ad = *record_.ads[0];
    // Searching backwards from position 0 can match only at the start, so the prefix must open the
    // headline. A missing headline becomes an empty string and fails the check as well.
    EXPECT_EQ(ad.GetHeadlineText().value_or("").rfind("Test ad: ", 0), 0u);
    ASSERT_TRUE(ad.GetIconTexture());
    EXPECT_TRUE(ad.GetStore() && ad.GetBodyText() && ad.GetCallToActionText());
    ASSERT_EQ(ad.GetImageTextures().size(), 1u);
    EXPECT_NE(ad.ToString().find("Test ad"), std::string::npos);
}

TEST_F(SandboxNativeAdTest, AbsentAssetsDifferFromEmptyOnes) {
    InitializeNative();
    NativeAdAssets assets;
    // Set but empty, while store, call to action and icon stay unset; the getters must keep the
    // two states apart, since an optional holding "" still has a value.
    assets.headline = "";
    assets.body = "Body";
    network_->SetNextNativeAd(assets);
    MakeLoader()->LoadAd({});
    Advance(settings_.loadLatency);
    ASSERT_EQ(record_.ads.size(), 1u);
    const auto& ad = *record_.ads[0];
    ASSERT_TRUE(ad.GetHeadlineText().has_value());
    EXPECT_EQ(*ad.GetHeadlineText(), "");
    EXPECT_FALSE(ad.GetStore().has_value());
    EXPECT_EQ(ad.GetBodyText(), "Body");
    EXPECT_FALSE(ad.GetCallToActionText().has_value());
    EXPECT_FALSE(ad.GetIconTexture());
    EXPECT_TRUE(ad.GetImageTextures().empty());
}

TEST_F(SandboxNativeAdTest, ScriptedAssetsAndFailureApplyToTheNextLoadOnly) {
    // Replaces the fixture's network before anything is initialized or any loader made, as both
    // belong to the network that existed then. The latencies are left at their defaults, so those
    // in settings_ still fit.
    network_ = std::make_unique<SandboxAdNetwork>(SandboxAdSettings{.fillRate = 0, .deterministic = true});
    InitializeNative();
    auto loader = MakeLoader();
    NativeAdAssets assets;
    assets.headline = "Chosen";
    network_->SetNextNativeAd(assets);
    network_->FailNextNativeLoad();
    // Three requests meet two one-shot settings: one takes the forced failure, one the chosen
    // assets, and the one left over meets the fill rate of 0. That gives two errors and one ad.
    for (int i = 0; i < 3; ++i) loader->LoadAd({});
    Advance(settings_.loadLatency);
    EXPECT_EQ(record_.errors, (std::vector<std::string>{"NoFill: No ad available for this request",
                                                        "NoFill: No ad available for this request"}))
        << "the forced failure, then the fill rate of 0 after the chosen ad";
    ASSERT_EQ(record_.ads.size(), 1u) << "chosen assets fill whatever the fill rate";
    EXPECT_EQ(record_.ads[0]->GetHeadlineText(), "Chosen");
}

TEST_F(SandboxNativeAdTest, ManualNativeLoadTakesTheScriptedOutcome) {
    network_->SetManual(true);
    // Initialization is settled by hand as well, so that the loads below wait for an outcome
    // instead of failing as uninitialized.
    network_->CompleteInitialization();
    InitializeNative();
    auto loader = MakeLoader();
    loader->LoadAd({});
    loader->LoadAd({});
    // Time alone must not finish a manual load, however much of it passes.
    Advance(100);
    EXPECT_TRUE(record_.ads.empty() && record_.errors.empty());
    EXPECT_EQ(network_->PendingLoads(AdFormat::Native), 2);
    // The flag picks the outcome: false gives the older request an error, true gives the next one
    // an ad. The handlers' results are looked at after the following Tick.
    ASSERT_TRUE(network_->CompleteOldestLoad(AdFormat::Native, false));
    ASSERT_TRUE(network_->CompleteOldestLoad(AdFormat::Native, true));
    Advance(0);
    EXPECT_EQ(record_.errors.size(), 1u);
    EXPECT_EQ(record_.ads.size(), 1u);
}

TEST_F(SandboxNativeAdTest, LoadBeforeInitializationFails) {
    MakeLoader()->LoadAd({});
    Advance(0);
    EXPECT_EQ(record_.errors, std::vector<std::string>{"NotInitialized: The SDK is not initialized yet"});
}

TEST_F(SandboxNativeAdTest, LoaderDroppedByTheAppStillAnswersItsRequest) {
    InitializeNative();
    auto loader = MakeLoader();
    std::weak_ptr<NativeAdLoader> watch = loader;
    loader->LoadAd({});
    loader.reset();
    // The test's own pointer is gone, so the loader can be alive only because the pending request
    // holds it. Without that, its handlers would vanish before the answer.
    EXPECT_FALSE(watch.expired());
    Advance(settings_.loadLatency);
    EXPECT_EQ(record_.ads.size(), 1u);
    EXPECT_TRUE(watch.expired()) << "released once the request answered";
}

TEST(SandboxNativeAd, RegistrationRecordsObjectsAndRejectsNull) {
    // Built before the ads, so it is destroyed after them and the registered pointers stay valid
    // for as long as the ads exist.
    Panel panel;
    auto& objects = panel.objects;
    SandboxNativeAd ad(MakeTestNativeAdAssets(0));
    EXPECT_TRUE(ad.RegisterHeadlineTextGameObject(objects[0]));
    EXPECT_FALSE(ad.RegisterIconImageGameObject(nullptr));
    EXPECT_TRUE(ad.RegisterCallToActionGameObject(objects[1]));
    // The result counts accepted objects: of the two passed, the null one is skipped without
    // refusing the other.
    EXPECT_EQ(ad.RegisterImageGameObjects({objects[2], nullptr}), 1);
    EXPECT_EQ(ad.RegisteredObjects(NativeAsset::Headline), std::vector{objects[0]});
    EXPECT_TRUE(ad.RegisteredObjects(NativeAsset::Icon).empty());
    EXPECT_EQ(ad.RegisteredObjects(NativeAsset::Image), std::vector{objects[2]});

    NativeAdAssets rejecting = MakeTestNativeAdAssets(0);
    // The objects are the same kind that was accepted above, so the refusals come from this flag
    // alone, and a refused object must not be recorded either.
    rejecting.failRegistrations = true;
    SandboxNativeAd refusing(rejecting);
    EXPECT_FALSE(refusing.RegisterStoreGameObject(objects[0]));
    EXPECT_FALSE(refusing.RegisterBodyTextGameObject(objects[0]));
    EXPECT_EQ(refusing.RegisterImageGameObjects({objects[2]}), 0);
    EXPECT_TRUE(refusing.RegisteredObjects(NativeAsset::Store).empty());
}

TEST(SandboxNativeAd, TapsOnARegisteredObjectWithItsColliderOnAreClicksOfTheAdRegisteredLast) {
    Panel panel;
    // Shared with the ad, which counts its clicks into it; the second ad gets its own counter so
    // the two can be told apart.
    auto clicks = std::make_shared<std::atomic<int>>(0);
    SandboxNativeAd first(MakeTestNativeAdAssets(0), clicks);
    ASSERT_TRUE(first.RegisterHeadlineTextGameObject(panel.objects[0]));
    ASSERT_TRUE(first.RegisterCallToActionGameObject(panel.objects[1]));
    panel.Tap(0);
    panel.Tap(1);
    panel.Tap(2);  // registered with no ad
    // The headline and the call to action both count, one click each; the third object adds
    // nothing.
    EXPECT_EQ(clicks->load(), 2);
    EXPECT_FALSE(panel.Collider(0).TakesFocus());
    EXPECT_TRUE(panel.Collider(1).TakesFocus()) << "the call to action is the ad's button";

    panel.Collider(1).enabled = false;  // under one of the screen's controls
    panel.Tap(1);
    EXPECT_EQ(clicks->load(), 2);
    panel.Collider(1).enabled = true;

    // The next ad has no call to action: its headline is what the keyboard presses, and the taps
    // on the objects it registered are its own, counted once each.
    NativeAdAssets plain = MakeTestNativeAdAssets(1);
    plain.callToAction.reset();
    auto later = std::make_shared<std::atomic<int>>(0);
    SandboxNativeAd second(plain, later);
    // The first ad is still alive and had registered this object too. The newer registration takes
    // over, so the tap raises the new counter to 1 and leaves the old one at 2.
    ASSERT_TRUE(second.RegisterHeadlineTextGameObject(panel.objects[0]));
    EXPECT_TRUE(panel.Collider(0).TakesFocus());
    panel.Tap(0);
    EXPECT_EQ(later->load(), 1);
    EXPECT_EQ(clicks->load(), 2);
}

TEST(SandboxNativeAd, TestAssetsVaryWithTheSerial) {
    const auto first = MakeTestNativeAdAssets(0), second = MakeTestNativeAdAssets(1);
    EXPECT_NE(first.headline, second.headline);
    EXPECT_NE(first.icon->rgba, second.icon->rgba);
}

TEST(SandboxNativeAdExecutor, RunsQueuedActionsOnlyDuringUpdateInOrder) {
    SandboxAdNetwork network;
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    std::thread other([&] { network.RunOnMainThread([&] { ran.push_back("from other thread"); }); });
    // Joining first fixes the order: this action is queued before the ones below, and the vector
    // is never touched by two threads at once.
    other.join();
    network.RunOnMainThread([&] {
        ran.push_back("second");
        threads.push_back(std::this_thread::get_id());
        // Queued while the queue is being run, it must wait for the next Update; otherwise an
        // action that queues itself again would keep one Update from ending.
        network.RunOnMainThread([&] { ran.push_back("queued by an action"); });
    });
    // A throwing action costs one error line in the log and must not stop the actions queued
    // behind it.
    network.RunOnMainThread([] { throw std::runtime_error("boom"); });
    network.RunOnMainThread([&] { ran.push_back("after the throw"); });
    EXPECT_TRUE(ran.empty());

    // Emptied here so that the single line expected below can come only from this Update.
    engine::Log::Clear();
    network.Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"from other thread", "second", "after the throw"}));
    EXPECT_EQ(threads, std::vector{std::this_thread::get_id()});
    const auto lines = engine::Log::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find("boom"), std::string::npos);

    network.Update();
    EXPECT_EQ(ran.back(), "queued by an action");
}

}  // namespace
}  // namespace platform::ads
