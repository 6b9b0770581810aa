// SandboxNativeAd: a native ad of the sandbox network, built from a set of assets that a test, a scenario
// or the sandbox itself chose. It records which objects were registered for which asset and, as an SDK
// does, hears the taps on each through the box collider on it (the registration takes the collider's
// taps over from the ad registered before it for that object): a tap is a click, counted by the
// network. Of an object it touches nothing else. The asset a user presses (the call to action, or
// for an ad without one its headline) takes the keyboard's focus as a button.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/native_ad.h"

namespace platform::ads {

struct NativeAdAssets {
    engine::Texture icon;
    std::optional<std::string> headline;
    std::optional<std::string> store;
    std::optional<std::string> body;
    std::optional<std::string> callToAction;
    std::vector<engine::Texture> images;
    // Every registration answers false (and registers nothing), as a network does for an object it rejects.
    bool failRegistrations = false;
};

// The assets the sandbox serves when nobody chose others: every asset present and marked as a test ad.
// serial varies the headline and the icon's colour so consecutive ads can be told apart.
NativeAdAssets MakeTestNativeAdAssets(int serial);

enum class NativeAsset { Icon, Headline, Store, Body, CallToAction, Image };

class SandboxNativeAd final : public NativeAd {
  public:
    // `clicks` counts the taps on every registered object (none is counted without it).
    explicit SandboxNativeAd(NativeAdAssets assets, std::shared_ptr<std::atomic<int>> clicks = nullptr);

    engine::Texture GetIconTexture() const override { return assets_.icon; }
    std::optional<std::string> GetHeadlineText() const override { return assets_.headline; }
    std::optional<std::string> GetStore() const override { return assets_.store; }
    std::optional<std::string> GetBodyText() const override { return assets_.body; }
    std::optional<std::string> GetCallToActionText() const override { return assets_.callToAction; }
    std::vector<engine::Texture> GetImageTextures() const override { return assets_.images; }

    bool RegisterIconImageGameObject(engine::GameObject* object) override;
    bool RegisterHeadlineTextGameObject(engine::GameObject* object) override;
    bool RegisterStoreGameObject(engine::GameObject* object) override;
    bool RegisterBodyTextGameObject(engine::GameObject* object) override;
    bool RegisterCallToActionGameObject(engine::GameObject* object) override;
    int RegisterImageGameObjects(std::vector<engine::GameObject*> objects) override;

    std::string ToString() const override;

    // The objects registered for an asset, oldest first (for the desktop's tap routing and for tests).
    std::vector<engine::GameObject*> RegisteredObjects(NativeAsset asset) const;

  private:
    bool Register(NativeAsset asset, engine::GameObject* object);

    // The asset that takes the keyboard's focus.
    NativeAsset Pressed() const;

    const NativeAdAssets assets_;
    const std::shared_ptr<std::atomic<int>> clicks_;
    mutable std::mutex mutex_;
    std::vector<std::pair<NativeAsset, engine::GameObject*>> registered_;
};

}  // namespace platform::ads
