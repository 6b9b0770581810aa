// NativeAdsManager: turns a panel of the screen's own UI objects into a native ad: requests ads for the
// ad manager's NativeAdID, copies a loaded ad's assets into the panel (hiding what the ad lacks), registers
// the filled objects with the SDK, and retries failed loads with a back-off capped at 64 seconds. Every
// frame it switches off the collider of each ad object under one of the listed controls, so a tap meant
// for a control never reaches the ad. It never hides the panel because of an overlap.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/overlappable_item.h"
#include "platform/ads/native_ad_loader.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"

namespace engine {
class GameObject;
class RawImage;
class TextLabel;
class RectTransform;
class BoxCollider;
}  // namespace engine
namespace layout {
class ComponentFields;
}
class ApplovinManager;
class SdkEventForwarder;

class NativeAdsManager : public engine::Component {
public:
    // Unit identifiers in the native-ad network's form, kept for reference only: every request uses the
    // ad manager's NativeAdID, which the layout sets.
    static constexpr const char* ADMOB_NATIVE_ID_ANDROID = "sandbox-ad-0000000000000000/0000000000";
    static constexpr const char* ADMOB_NATIVE_ID_TEST = "sandbox-ad-0000000000000000/0000000000";
    static constexpr const char* ADMOB_NATIVE_ID_IOS = "sandbox-ad-0000000000000001/0000000001";

    // Settings (the layout's panel).
    engine::GameObject* nativeAdGo = nullptr;
    engine::GameObject* nativeAdGoOver = nullptr;
    engine::RawImage* appIcon = nullptr;
    engine::TextLabel* headlines = nullptr;
    engine::TextLabel* store = nullptr;
    engine::TextLabel* bodyText = nullptr;
    engine::RawImage* bigImage = nullptr;
    engine::TextLabel* buttonText = nullptr;
    engine::GameObject* buttonBack = nullptr;
    std::vector<engine::RectTransform*> transformsToCheck;
    float nativeAdDelay = 0;

    ApplovinManager* adsManager = nullptr;  // injected

    NativeAdsManager();
    ~NativeAdsManager() override;

    // Off: every ad collider is switched off and the per-frame check is suspended. On: every collider
    // is switched on, and from the next frame the check decides each one again.
    void EnableDisableColliders(bool enabled);
    void RequestNativeAd();
    engine::Routine LoadAdJob();
    engine::Routine TryWithDelay(float delay);
    void CheckOverlappableItems();
    void ResetState();
    void CheckAndEnable(engine::GameObject* go);
    void InitIcon();
    void InitHeadline();
    void InitScore();
    void InitBodyText();
    void InitBigImage();
    void InitButtonText();
    void CheckForOverlap();
    void ControlRects(std::vector<engine::Rect>& out) const;
    static bool Covered(const OverlappableItem& item, const std::vector<engine::Rect>& controls);
    void HandleUnifiedNativeAdLoaded(const std::shared_ptr<platform::ads::NativeAd>& ad);
    void HandleNativeAdFailedToLoad(const std::optional<platform::ads::LoadError>& error);

    void Inject(inject::Injector& injector) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    // Idle unless an ad arrived or the overlap check would switch a collider.
    bool FrameWorkPending() const override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(layout::ComponentFields& f);

    // Read by tests and dumps.
    const std::vector<OverlappableItem>& OverlappableItems() const { return overlappableItems; }
    const std::vector<engine::BoxCollider*>& ItemsToCheck() const { return itemsToCheck; }
    bool FullBlock() const { return fullBlock; }
    int RetryAttempt() const { return retryAttempt; }
    const std::shared_ptr<platform::ads::NativeAd>& CurrentAd() const { return nativeAd; }

private:
    void EnableColliders() { EnableDisableColliders(true); }
    void DisableColliders() { EnableDisableColliders(false); }
    void KillJobs();
    void ReleaseLoader();

    std::shared_ptr<platform::ads::NativeAd> nativeAd;
    bool unifiedNativeAdLoaded = false;
    bool firstCall = true;
    int retryAttempt = 0;
    engine::JobHandle loadAdJob;
    engine::JobHandle requestAdJob;
    std::shared_ptr<platform::ads::NativeAdLoader> adLoader;
    int loadedSubscription = 0;
    int failedSubscription = 0;
    std::vector<engine::BoxCollider*> itemsToCheck;
    std::vector<OverlappableItem> overlappableItems;
    // Scratch for CheckForOverlap and FrameWorkPending, kept to spare an allocation each time.
    mutable std::vector<engine::Rect> controlRects;
    bool fullBlock = false;
    std::unique_ptr<SdkEventForwarder> forwarder;
};
