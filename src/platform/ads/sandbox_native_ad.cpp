/*
 * Builds the sandbox's stock assets and implements the ad that hands them out. The public
 * registration methods all funnel into Register, which notes the asset and object under the mutex
 * and then rewires the object's collider, so that a tap raises the shared click counter.
 * RegisteredObjects filters that same list under the same lock and returns a copy.
 */
#include "platform/ads/sandbox_native_ad.h"

#include <array>
#include <string_view>

#include "platform/ads/sandbox_ad_art.h"
#include "platform/engine/game_object.h"
#include "platform/engine/widgets/canvas_group.h"

namespace platform::ads {

NativeAdAssets MakeTestNativeAdAssets(int serial) {
    static constexpr std::array<std::string_view, 4> kTitles = {"Block Garden", "Sky Rails", "Pixel Farm",
                                                                "Cave Lights"};
    static constexpr std::array<engine::Color, 4> kColors = {
        engine::Color{0.20f, 0.60f, 0.25f, 1}, engine::Color{0.20f, 0.45f, 0.85f, 1},
        engine::Color{0.85f, 0.55f, 0.15f, 1}, engine::Color{0.60f, 0.25f, 0.75f, 1}};
    // Dropping the sign before the remainder keeps the index in range: 6 and -6 both pick entry 2,
    // "Pixel Farm" in orange. kColors is indexed with the same value, so both arrays must stay
    // equally long.
    const auto pick = static_cast<std::size_t>(serial < 0 ? -serial : serial) % kTitles.size();
    NativeAdAssets assets;
    assets.icon = MakeTestAdIcon(kColors[pick]);
    assets.headline = "Test ad: " + std::string(kTitles[pick]);
    assets.store = "Sandbox Store";
    assets.body = "This is a test ad from the sandbox ad network. Tapping it opens nothing.";
    assets.callToAction = "Install";
    assets.images = {MakeTestAdImage()};
    return assets;
}

SandboxNativeAd::SandboxNativeAd(NativeAdAssets assets, std::shared_ptr<std::atomic<int>> clicks)
    : assets_(std::move(assets)), clicks_(std::move(clicks)) {}

// Goes by which assets the ad holds, not by which were registered; an empty string still counts as
// present.
NativeAsset SandboxNativeAd::Pressed() const {
    if (assets_.callToAction) return NativeAsset::CallToAction;
    if (assets_.headline) return NativeAsset::Headline;
    return NativeAsset::Icon;
}

bool SandboxNativeAd::Register(NativeAsset asset, engine::GameObject* object) {
    if (!object || assets_.failRegistrations) return false;
    {
        std::lock_guard lock(mutex_);
        // Duplicates are kept: an object registered twice is listed twice, though its collider
        // ends up with one listener.
        registered_.emplace_back(asset, object);
    }
    // Registration runs on the main thread, where the object's collider lives.
    if (auto* collider = object->GetComponent<engine::BoxCollider>()) {
        collider->onClick.RemoveAllListeners();
        // The listener shares ownership of the counter and holds no pointer to the ad, so a tap
        // after the ad's destruction still finds a live counter.
        collider->onClick.AddListener([clicks = clicks_] {
            if (clicks) ++*clicks;
        });
        collider->takesFocus = asset == Pressed();
    }
    // An object without a box collider also counts as registered.
    return true;
}

bool SandboxNativeAd::RegisterIconImageGameObject(engine::GameObject* object) {
    return Register(NativeAsset::Icon, object);
}
bool SandboxNativeAd::RegisterHeadlineTextGameObject(engine::GameObject* object) {
    return Register(NativeAsset::Headline, object);
}
bool SandboxNativeAd::RegisterStoreGameObject(engine::GameObject* object) {
    return Register(NativeAsset::Store, object);
}
bool SandboxNativeAd::RegisterBodyTextGameObject(engine::GameObject* object) {
    return Register(NativeAsset::Body, object);
}
bool SandboxNativeAd::RegisterCallToActionGameObject(engine::GameObject* object) {
    return Register(NativeAsset::CallToAction, object);
}

// Counts acceptances only: of three objects with one null, at most 2 are reported.
int SandboxNativeAd::RegisterImageGameObjects(std::vector<engine::GameObject*> objects) {
    int registered = 0;
    for (auto* object : objects) registered += Register(NativeAsset::Image, object) ? 1 : 0;
    return registered;
}

std::string SandboxNativeAd::ToString() const {
    return "SandboxNativeAd(" +
           (assets_.headline ? "\"" + *assets_.headline + "\"" : std::string("no headline")) + ")";
}

std::vector<engine::GameObject*> SandboxNativeAd::RegisteredObjects(NativeAsset asset) const {
    std::lock_guard lock(mutex_);
    std::vector<engine::GameObject*> objects;
    for (const auto& [kind, object] : registered_)
        if (kind == asset) objects.push_back(object);
    return objects;
}

}  // namespace platform::ads
