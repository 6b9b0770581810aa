/*
 * Fills a panel of ordinary UI objects with a native ad and keeps the ad's colliders from taking
 * taps meant for the screen's own controls. Enabling the panel, except for the first time, starts
 * a delayed request. The loader's events come back through the forwarder on the main thread: a
 * failure schedules a retry, while a success only stores the ad and raises a flag. The next frame
 * sees the flag and copies the ad into the widgets. The overlap check works on the collider list
 * built at creation, and `fullBlock` suspends it.
 */
#include "ads/native_ads_manager.h"

#include <algorithm>
#include <cmath>

#include "ads/applovin_manager.h"
#include "ads/sdk_event_forwarder.h"
#include "ads/ui_overlaps.h"
#include "platform/ads/native_ad_sdk.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/engine/services.h"
#include "platform/engine/widgets/canvas_group.h"
#include "platform/engine/widgets/graphic.h"
#include "platform/engine/widgets/rect_transform.h"
#include "platform/engine/widgets/text_label.h"
#include "platform/inject/container.h"
#include "platform/layout/fields.h"

namespace {

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Lets an unset widget pass through as a null object, which SetActive and CheckAndEnable ignore,
// so callers can hide or show it without a check of their own.
template <class C>
engine::GameObject* ObjectOf(C* component) {
    return component ? &component->Object() : nullptr;
}

void WarnUnless(bool registered, const char* operation) {
    if (!registered) engine::Log::Warning(std::string(operation) + " Unsuccessfull");
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// SdkEventForwarder, and a unique_ptr member needs the complete type wherever it may be destroyed.
NativeAdsManager::NativeAdsManager() = default;

NativeAdsManager::~NativeAdsManager() {
    forwarder.reset();
    ReleaseLoader();
}

void NativeAdsManager::Describe(layout::ComponentFields& f) {
    f.Field("nativeAdGo", &NativeAdsManager::nativeAdGo);
    f.Field("nativeAdGoOver", &NativeAdsManager::nativeAdGoOver);
    f.Field("appIcon", &NativeAdsManager::appIcon);
    f.Field("headlines", &NativeAdsManager::headlines);
    f.Field("store", &NativeAdsManager::store);
    f.Field("bodyText", &NativeAdsManager::bodyText);
    f.Field("bigImage", &NativeAdsManager::bigImage);
    f.Field("buttonText", &NativeAdsManager::buttonText);
    f.Field("buttonBack", &NativeAdsManager::buttonBack);
    f.Field("transformsToCheck", &NativeAdsManager::transformsToCheck);
    f.Field("nativeAdDelay", &NativeAdsManager::nativeAdDelay);
    // Layout events take no arguments, so the switch is offered as its two settings.
    f.Method("EnableColliders", &NativeAdsManager::EnableColliders);
    f.Method("DisableColliders", &NativeAdsManager::DisableColliders);
}

void NativeAdsManager::Inject(inject::Injector& injector) {
    injector(adsManager);
}

void NativeAdsManager::OnCreate() {
    forwarder =
        std::make_unique<SdkEventForwarder>(*Platform().dispatcher, AsOwner(), "NativeAdsManager ad event");
    overlappableItems.clear();
    CheckOverlappableItems();
}

// Appends to overlappableItems without emptying it, so the caller clears that list first. The
// panel's own colliders come first, then those found from each direct child down.
void NativeAdsManager::CheckOverlappableItems() {
    itemsToCheck.clear();
    if (nativeAdGo == nullptr) return;
    itemsToCheck = nativeAdGo->GetComponents<engine::BoxCollider>();
    for (const auto& child : nativeAdGo->Children()) {
        auto below = child->GetComponentsInChildren<engine::BoxCollider>();
        itemsToCheck.insert(itemsToCheck.end(), below.begin(), below.end());
    }
    for (auto* collider : itemsToCheck) {
        overlappableItems.emplace_back(*collider);
        if (overlappableItems.back().itemTrans == nullptr)
            engine::Log::Warning("NativeAdsManager: the collider on '" + collider->Object().Path() +
                                 "' has no RectTransform; overlaps never switch it off");
    }
}

void NativeAdsManager::OnEnable() {
    SetActive(nativeAdGoOver, true);
    // The first enable only shows `nativeAdGoOver` and requests nothing.
    if (firstCall) {
        firstCall = false;
        return;
    }
    // Drops a request or retry that is still waiting, so the new request does not run beside it.
    KillJobs();
    auto& jobs = *Platform().jobs;
    requestAdJob = jobs.Make(LoadAdJob(), "NativeAdsManager request", AsOwner());
    jobs.Start(requestAdJob);
}

void NativeAdsManager::OnDisable() {
    KillJobs();
}

void NativeAdsManager::OnDestroy() {
    if (forwarder) forwarder->Detach();
    ReleaseLoader();
}

void NativeAdsManager::KillJobs() {
    auto& jobs = *Platform().jobs;
    if (loadAdJob.Valid()) jobs.Kill(loadAdJob);
    if (requestAdJob.Valid()) jobs.Kill(requestAdJob);
}

// Ends only the two subscriptions; the pointer stays until RequestNativeAd puts a new loader in
// its place.
void NativeAdsManager::ReleaseLoader() {
    if (!adLoader) return;
    adLoader->OnAdLoaded.Unsubscribe(loadedSubscription);
    adLoader->OnAdFailedToLoad.Unsubscribe(failedSubscription);
}

engine::Routine NativeAdsManager::LoadAdJob() {
    co_await engine::WaitSeconds{nativeAdDelay};
    Platform().dispatcher->Enqueue([this] { RequestNativeAd(); }, AsOwner(), "NativeAdsManager request");
}

engine::Routine NativeAdsManager::TryWithDelay(float delay) {
    co_await engine::WaitSeconds{delay};
    if (auto* nativeAds = Platform().nativeAds) {
        // The SDK may run the callback after this component is gone, so the lambda holds a
        // lifetime token that does not keep it alive and touches `this` only while the token is
        // valid.
        nativeAds->RunOnMainThread([this, life = Lifetime()] {
            if (!life.expired()) RequestNativeAd();
        });
    }
}

// Needs the forwarder made in OnCreate. With no ad manager, AdMob not yet initialized or no
// native-ad SDK, it returns having asked for nothing and scheduled no retry.
void NativeAdsManager::RequestNativeAd() {
    const bool initialized = adsManager != nullptr && adsManager->IsAdmobInitialized();
    engine::Log::Warning(std::string("RNA -> ") + (initialized ? "True" : "False"));
    auto* nativeAds = Platform().nativeAds;
    if (!initialized || nativeAds == nullptr) return;
    const std::string& unitId = adsManager->NativeAdID();
    engine::Log::Warning("REQ -> START");
    // Must come before `adLoader` is replaced, because the two subscription ids belong to the old
    // loader.
    ReleaseLoader();
    adLoader = nativeAds->CreateLoader(unitId);
    // Both events are subscribed before LoadAd is called, so even an immediate result finds its
    // handler.
    loadedSubscription =
        adLoader->OnAdLoaded.Subscribe(forwarder->Wrap<std::shared_ptr<platform::ads::NativeAd>>(
            [this](const std::shared_ptr<platform::ads::NativeAd>& ad) { HandleUnifiedNativeAdLoaded(ad); }));
    failedSubscription =
        adLoader->OnAdFailedToLoad.Subscribe(forwarder->Wrap<const platform::ads::LoadError&>(
            [this](const platform::ads::LoadError& error) { HandleNativeAdFailedToLoad(error); }));
    adLoader->LoadAd(platform::ads::AdRequest{});
}

void NativeAdsManager::HandleNativeAdFailedToLoad(const std::optional<platform::ads::LoadError>& error) {
    engine::Log::Warning("NATIVE FAILED " + (error ? error->ToString() : std::string()));
    ++retryAttempt;
    // The wait doubles from 2 s: the first failure gives 2^1 = 2 s, the second 4 s, the sixth 2^6
    // = 64 s, and the seventh stays at 64 because the exponent is held at 6. A loaded ad sets the
    // count back to 0.
    const auto delay = static_cast<float>(std::pow(2.0, std::min(6, retryAttempt)));
    auto& jobs = *Platform().jobs;
    if (loadAdJob.Valid()) jobs.Kill(loadAdJob);
    loadAdJob = jobs.Make(TryWithDelay(delay), "NativeAdsManager retry", AsOwner());
    jobs.Start(loadAdJob);
    SetActive(nativeAdGoOver, true);
}

void NativeAdsManager::HandleUnifiedNativeAdLoaded(const std::shared_ptr<platform::ads::NativeAd>& ad) {
    engine::Log::Warning("NATIVE LOADED " + (ad ? ad->ToString() : std::string()));
    retryAttempt = 0;
    nativeAd = ad;
    // The widgets are filled in the next OnFrame; FrameWorkPending reports this flag so that frame
    // is not taken for an idle one.
    unifiedNativeAdLoaded = true;
    SetActive(nativeAdGoOver, false);
}

void NativeAdsManager::OnFrame() {
    if (unifiedNativeAdLoaded) {
        unifiedNativeAdLoaded = false;
        // Turns back on the parts that an earlier ad lacked, since the Init methods only ever
        // hide.
        ResetState();
        if (nativeAd) {
            InitIcon();
            InitHeadline();
            InitScore();
            InitBodyText();
            InitBigImage();
            InitButtonText();
        }
    }
    CheckForOverlap();
}

void NativeAdsManager::ResetState() {
    CheckAndEnable(ObjectOf(appIcon));
    CheckAndEnable(ObjectOf(headlines));
    CheckAndEnable(ObjectOf(store));
    CheckAndEnable(ObjectOf(bodyText));
    CheckAndEnable(ObjectOf(bigImage));
    CheckAndEnable(ObjectOf(buttonText));
    CheckAndEnable(buttonBack);
}

void NativeAdsManager::CheckAndEnable(engine::GameObject* go) {
    if (go && !go->ActiveSelf()) go->SetActive(true);
}

// The Init methods share one pattern: an asset the ad lacks hides its widget, an asset without a
// widget is dropped, and otherwise the widget is filled and its object registered with the SDK.
void NativeAdsManager::InitIcon() {
    engine::Texture icon = nativeAd->GetIconTexture();
    if (!icon) {
        SetActive(ObjectOf(appIcon), false);
        return;
    }
    if (appIcon == nullptr) return;
    appIcon->SetTexture(std::move(icon));
    WarnUnless(nativeAd->RegisterIconImageGameObject(&appIcon->Object()), "RegisterIconImageGameObject");
}

void NativeAdsManager::InitHeadline() {
    auto headline = nativeAd->GetHeadlineText();
    if (!headline) {
        SetActive(ObjectOf(headlines), false);
        return;
    }
    if (headlines == nullptr) return;
    headlines->SetText(std::move(*headline));
    WarnUnless(nativeAd->RegisterHeadlineTextGameObject(&headlines->Object()),
               "RegisterHeadlineTextGameObject");
}

// Shows the ad's store text, not a score.
void NativeAdsManager::InitScore() {
    auto storeText = nativeAd->GetStore();
    if (!storeText) {
        SetActive(ObjectOf(store), false);
        return;
    }
    if (store == nullptr) return;
    store->SetText(std::move(*storeText));
    WarnUnless(nativeAd->RegisterStoreGameObject(&store->Object()), "RegisterStoreGameObject");
}

void NativeAdsManager::InitBodyText() {
    auto body = nativeAd->GetBodyText();
    if (!body) {
        SetActive(ObjectOf(bodyText), false);
        return;
    }
    if (bodyText == nullptr) return;
    bodyText->SetText(std::move(*body));
    WarnUnless(nativeAd->RegisterBodyTextGameObject(&bodyText->Object()), "RegisterBodyTextGameObject");
}

void NativeAdsManager::InitBigImage() {
    auto images = nativeAd->GetImageTextures();
    if (images.empty()) {
        SetActive(ObjectOf(bigImage), false);
        return;
    }
    if (bigImage == nullptr) return;
    // Only the first image is shown and registered, even when the ad brings several.
    bigImage->SetTexture(images.front());
    nativeAd->RegisterImageGameObjects({&bigImage->Object()});
}

// Without a call to action both the label and its background are hidden, so no empty button
// remains.
void NativeAdsManager::InitButtonText() {
    auto callToAction = nativeAd->GetCallToActionText();
    if (!callToAction) {
        SetActive(ObjectOf(buttonText), false);
        SetActive(buttonBack, false);
        return;
    }
    if (buttonText == nullptr) return;
    buttonText->SetText(std::move(*callToAction));
    WarnUnless(nativeAd->RegisterCallToActionGameObject(&buttonText->Object()),
               "RegisterCallToActionGameObject");
}

// An item without a rectangle, or an empty list of controls, counts as uncovered, which leaves the
// collider on.
bool NativeAdsManager::Covered(const OverlappableItem& item, const std::vector<engine::Rect>& controls) {
    if (item.itemTrans == nullptr || controls.empty()) return false;
    const engine::Rect rect = UIOverlaps::WorldRect(*item.itemTrans);
    return std::any_of(controls.begin(), controls.end(),
                       [&rect](const engine::Rect& control) { return UIOverlaps::Overlaps(rect, control); });
}

void NativeAdsManager::ControlRects(std::vector<engine::Rect>& out) const {
    out.clear();
    for (auto* control : transformsToCheck)
        if (control != nullptr) out.push_back(UIOverlaps::WorldRect(*control));
}

// Runs every frame: each rectangle is taken once, not once for every pair it is tested in.
void NativeAdsManager::CheckForOverlap() {
    // EnableDisableColliders(false) has switched every collider off; going on here would switch
    // the uncovered ones back on.
    if (fullBlock) return;
    ControlRects(controlRects);
    for (auto& item : overlappableItems) item.itemCollider->enabled = !Covered(item, controlRects);
}

bool NativeAdsManager::FrameWorkPending() const {
    if (unifiedNativeAdLoaded) return true;
    if (fullBlock) return false;
    // The check would switch a collider: something moved (or switched it) since the last one.
    ControlRects(controlRects);
    return std::any_of(overlappableItems.begin(), overlappableItems.end(),
                       [this](const OverlappableItem& item) {
                           // `enabled` is meant to be the opposite of covered, so equal values
                           // mean there is work: on and covered (true == true) has to go off, off
                           // and uncovered (false == false) has to come on.
                           return item.itemCollider->enabled == Covered(item, controlRects);
                       });
}

void NativeAdsManager::EnableDisableColliders(bool enabled) {
    fullBlock = !enabled;
    for (auto& item : overlappableItems) item.itemCollider->enabled = enabled;
}
