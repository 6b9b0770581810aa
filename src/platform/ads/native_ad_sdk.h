// NativeAdSdk: what the app calls on the native-ad SDK: initialization, ad loaders, and the SDK's own
// main-thread executor. Completions come on the SDK's thread; only actions given to RunOnMainThread run on
// the main thread, inside Update(), which the host calls once per frame on that thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/native_ad_loader.h"

namespace platform::ads {

struct InitializationStatus {
    std::string networkName;
    bool ready = false;
    std::string description;

    // "Sandbox: ready (test ads only)"
    std::string ToString() const;
};

class NativeAdSdk {
  public:
    virtual ~NativeAdSdk() = default;

    // onComplete runs once, on the SDK's thread; a call after initialization completes again, soon.
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    // A loader of native ads for the unit. Loads made before initialization fail with NotInitialized.
    virtual std::shared_ptr<NativeAdLoader> CreateLoader(const std::string& adUnitId) = 0;
    // Queues an action for the next Update(); safe from any thread.
    virtual void RunOnMainThread(std::function<void()> action) = 0;
    // Runs the actions queued before this call, in order; actions they queue wait for the next Update().
    virtual void Update() = 0;
};

}  // namespace platform::ads
