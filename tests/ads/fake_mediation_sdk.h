// A recording fake of the ad-mediation SDK for the ad tests: every call is written down with the
// virtual time it came at, readiness is set by the test, and events are raised by the test itself
// (on its own thread or on one it starts), so each rule can be shown without latencies or fill draws.
#pragma once

#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/mediation_sdk.h"
#include "platform/engine/clock.h"

namespace adstest {

// Answers readiness queries from a set that the test fills, and appends each command to one list
// with the clock's current time. One mutex guards the list, the ready set, the key and the colour,
// so commands and test queries may come from different threads. Public methods take the lock
// themselves and the getters return copies, while RecordLocked() expects the lock to be held. A
// load does not make an ad ready and a show does not use it up; only SetReady() changes that.
struct SdkCall {
    std::string op;
    std::string unit;
    double time = 0;
};

class FakeMediationSdk final : public platform::ads::MediationSdk {
public:
    // Only a reference to the clock is kept, so the clock must outlive the fake.
    explicit FakeMediationSdk(const engine::Clock& clock) : clock_(clock) {}

    void SetSdkKey(std::string sdkKey) override {
        std::lock_guard lock(mutex_);
        sdkKey_ = std::move(sdkKey);
        // The key is stored and its record made under one lock, so another thread cannot see one
        // without the other. Record() would lock the same non-recursive mutex again, hence
        // RecordLocked(). The key is not part of the record; SdkKey() returns it.
        RecordLocked("SetSdkKey", "");
    }
    void Initialize() override { Record("Initialize", ""); }

    void LoadInterstitial(const std::string& unit) override { Record("LoadInterstitial", unit); }
    bool IsInterstitialReady(const std::string& unit) const override { return Ready("interstitial", unit); }
    bool IsRewardedInterstitialReady(const std::string& unit) const override {
        return Ready("rewardedInterstitial", unit);
    }
    void ShowInterstitial(const std::string& unit) override { Record("ShowInterstitial", unit); }

    void LoadRewardedAd(const std::string& unit) override { Record("LoadRewardedAd", unit); }
    bool IsRewardedAdReady(const std::string& unit) const override { return Ready("rewarded", unit); }
    void ShowRewardedAd(const std::string& unit) override { Record("ShowRewardedAd", unit); }

    void LoadAppOpenAd(const std::string& unit) override { Record("LoadAppOpenAd", unit); }
    bool IsAppOpenAdReady(const std::string& unit) const override { return Ready("appopen", unit); }
    void ShowAppOpenAd(const std::string& unit) override { Record("ShowAppOpenAd", unit); }

    void CreateBanner(const std::string& unit, platform::ads::BannerPosition position) override {
        // The position becomes part of the operation name, so a test has to look for "CreateBanner
        // bottom" or "CreateBanner top"; plain "CreateBanner" matches nothing. Each position other
        // than BottomCenter is recorded as top.
        Record(position == platform::ads::BannerPosition::BottomCenter ? "CreateBanner bottom"
                                                                       : "CreateBanner top",
               unit);
    }
    void SetBannerBackgroundColor(const std::string& unit, engine::Color color) override {
        std::lock_guard lock(mutex_);
        bannerColor_ = color;
        RecordLocked("SetBannerBackgroundColor", unit);
    }
    void ShowBanner(const std::string& unit) override { Record("ShowBanner", unit); }
    void HideBanner(const std::string& unit) override { Record("HideBanner", unit); }

    // --- test side ---
    // Formats: interstitial, rewardedInterstitial, rewarded, appopen.
    void SetReady(const std::string& format, const std::string& unit, bool ready) {
        // Readiness belongs to the pair of format and unit, so one unit can be ready as
        // "rewardedInterstitial" and not as "rewarded". Setting the same state twice changes
        // nothing. A misspelt format is accepted but leaves the real one not ready.
        std::lock_guard lock(mutex_);
        if (ready)
            ready_.insert({format, unit});
        else
            ready_.erase({format, unit});
    }
    std::vector<SdkCall> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The calls of one operation, in order.
    std::vector<SdkCall> Calls(const std::string& op) const {
        std::lock_guard lock(mutex_);
        std::vector<SdkCall> out;
        std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                     [&](const SdkCall& c) { return c.op == op; });
        return out;
    }
    // Takes no lock of its own, because Calls() already does and the mutex is not recursive.
    int Count(const std::string& op) const { return static_cast<int>(Calls(op).size()); }
    std::vector<std::string> Ops() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& c : calls_) out.push_back(c.op);
        return out;
    }
    void ClearCalls() {
        std::lock_guard lock(mutex_);
        // Forgets the calls only; readiness, the key and the banner colour stay as they were.
        calls_.clear();
    }
    std::string SdkKey() const {
        std::lock_guard lock(mutex_);
        return sdkKey_;
    }
    engine::Color BannerColor() const {
        std::lock_guard lock(mutex_);
        return bannerColor_;
    }

private:
    void Record(const std::string& op, const std::string& unit) {
        std::lock_guard lock(mutex_);
        RecordLocked(op, unit);
    }
    void RecordLocked(const std::string& op, const std::string& unit) {
        // The time is read while the caller holds the lock, so the entries of several threads are
        // stamped in the order in which they are stored.
        calls_.push_back({op, unit, clock_.Time()});
    }
    bool Ready(const std::string& format, const std::string& unit) const {
        std::lock_guard lock(mutex_);
        return ready_.count({format, unit}) > 0;
    }

    const engine::Clock& clock_;
    // Mutable so that const queries such as Calls() and the readiness checks can lock it.
    mutable std::mutex mutex_;
    std::vector<SdkCall> calls_;
    std::set<std::pair<std::string, std::string>> ready_;
    std::string sdkKey_;
    engine::Color bannerColor_{1, 1, 1, 1};
};

}  // namespace adstest
