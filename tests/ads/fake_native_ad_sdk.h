// A recording fake of the native-ad SDK: loaders that write down each load with its virtual time, an
// initialization the test completes, and the SDK's main-thread executor run by Update() each frame.
// Outcomes are raised by the test on the loaders' own events.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/native_ad_sdk.h"
#include "platform/engine/clock.h"

namespace adstest {

class FakeNativeAdLoader final : public platform::ads::NativeAdLoader {
public:
    FakeNativeAdLoader(std::string unit, const engine::Clock& clock)
        : unit_(std::move(unit)), clock_(clock) {}
    void LoadAd(const platform::ads::AdRequest&) override {
        std::lock_guard lock(mutex_);
        loads_.push_back(clock_.Time());
    }
    std::vector<double> Loads() const {
        std::lock_guard lock(mutex_);
        return loads_;
    }
    const std::string& Unit() const { return unit_; }

private:
    std::string unit_;
    const engine::Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<double> loads_;
};

class FakeNativeAdSdk final : public platform::ads::NativeAdSdk {
public:
    explicit FakeNativeAdSdk(const engine::Clock& clock) : clock_(clock) {}

    void Initialize(std::function<void(const platform::ads::InitializationStatus&)> onComplete) override {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(onComplete));
    }
    std::shared_ptr<platform::ads::NativeAdLoader> CreateLoader(const std::string& unit) override {
        auto loader = std::make_shared<FakeNativeAdLoader>(unit, clock_);
        std::lock_guard lock(mutex_);
        loaders_.push_back(loader);
        return loader;
    }
    void RunOnMainThread(std::function<void()> action) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(action));
    }
    void Update() override {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(queue_);
        }
        for (auto& action : batch) action();
    }

    // Completes every waiting initialization, on the calling thread.
    void CompleteInitialization() {
        std::vector<std::function<void(const platform::ads::InitializationStatus&)>> waiting;
        {
            std::lock_guard lock(mutex_);
            waiting.swap(waiting_);
        }
        for (auto& done : waiting) done(platform::ads::InitializationStatus{"Fake", true, "ready"});
    }
    std::vector<std::shared_ptr<FakeNativeAdLoader>> Loaders() const {
        std::lock_guard lock(mutex_);
        return loaders_;
    }
    std::shared_ptr<FakeNativeAdLoader> LastLoader() const {
        std::lock_guard lock(mutex_);
        return loaders_.empty() ? nullptr : loaders_.back();
    }
    // Every load of every loader, in time order of the loaders.
    std::vector<double> AllLoads() const {
        std::vector<double> out;
        for (auto& loader : Loaders())
            for (double t : loader->Loads()) out.push_back(t);
        return out;
    }

private:
    const engine::Clock& clock_;
    mutable std::mutex mutex_;
    std::vector<std::function<void(const platform::ads::InitializationStatus&)>> waiting_;
    std::vector<std::shared_ptr<FakeNativeAdLoader>> loaders_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace adstest
