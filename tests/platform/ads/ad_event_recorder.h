// A recording subscriber for the sandbox ad network's events: one line per event, in the order raised,
// with the threads they came on. Safe to feed from the worker while the test thread reads.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/sandbox_ad_network.h"

namespace platform::ads::testing {

// Attach hands the network callbacks that hold a plain pointer to this recorder and never removes
// them. The recorder must therefore stay at its address and outlive the network it is attached to.
class AdEventRecorder {
  public:
    void Add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        // Taken on the calling thread, so it identifies whoever raised the event. The ids pile up
        // for the recorder's whole life; Take does not clear them.
        threads_.insert(std::this_thread::get_id());
    }

    // The lines since the last Take.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex_);
        // Reading and emptying happen under one lock, so a line added at the same moment lands
        // either in this result or in the next, never in both or neither.
        return std::exchange(lines_, {});
    }

    // Returns a copy, because a reference would be read after the lock is released.
    std::set<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

    // Subscribes to every event of the network (not to native loaders, which are per loader).
    void Attach(SandboxAdNetwork& network) {
        network.OnSdkInitialized.Subscribe([this](const SdkConfiguration&) { Add("initialized"); });
        AttachFullScreen("interstitial", network.interstitialEvents);
        AttachFullScreen("rewarded", network.rewardedEvents);
        AttachFullScreen("appopen", network.appOpenEvents);
        // The reward is subscribed apart from the events that the full-screen formats share. A
        // line reads "rewarded.reward r reward 1": unit, label, amount.
        network.rewardedEvents.OnReceivedReward.Subscribe(
            [this](const std::string& unit, const Reward& r, const AdInfo&) {
                Add("rewarded.reward " + unit + " " + r.label + " " + std::to_string(r.amount));
            });
        // Banners have an event set of their own, with expanded and collapsed in place of
        // displayed and hidden.
        auto& b = network.bannerEvents;
        b.OnLoaded.Subscribe(
            [this](const std::string& unit, const AdInfo&) { Add("banner.loaded " + unit); });
        b.OnLoadFailed.Subscribe([this](const std::string& unit, const ErrorInfo& e) {
            Add("banner.loadFailed " + unit + " " + std::string(ToString(e.code)));
        });
        b.OnClicked.Subscribe(
            [this](const std::string& unit, const AdInfo&) { Add("banner.clicked " + unit); });
        b.OnRevenuePaid.Subscribe(
            [this](const std::string& unit, const AdInfo&) { Add("banner.revenue " + unit); });
        b.OnExpanded.Subscribe(
            [this](const std::string& unit, const AdInfo&) { Add("banner.expanded " + unit); });
        b.OnCollapsed.Subscribe(
            [this](const std::string& unit, const AdInfo&) { Add("banner.collapsed " + unit); });
        // These two events belong to the network as a whole, so the format is written into the
        // line: "show.started rewarded r".
        network.OnShowStarted.Subscribe([this](AdFormat f, const std::string& unit) {
            Add("show.started " + std::string(ToString(f)) + " " + unit);
        });
        network.OnShowEnded.Subscribe([this](AdFormat f, const std::string& unit) {
            Add("show.ended " + std::string(ToString(f)) + " " + unit);
        });
    }

  private:
    // The callbacks capture name by value because they outlive this call, while the string built
    // from the caller's literal does not.
    void AttachFullScreen(const std::string& name, FullScreenAdEvents& e) {
        e.OnLoaded.Subscribe(
            [this, name](const std::string& unit, const AdInfo&) { Add(name + ".loaded " + unit); });
        e.OnLoadFailed.Subscribe([this, name](const std::string& unit, const ErrorInfo& error) {
            Add(name + ".loadFailed " + unit + " " + std::string(ToString(error.code)));
        });
        e.OnDisplayed.Subscribe(
            [this, name](const std::string& unit, const AdInfo&) { Add(name + ".displayed " + unit); });
        e.OnClicked.Subscribe(
            [this, name](const std::string& unit, const AdInfo&) { Add(name + ".clicked " + unit); });
        e.OnRevenuePaid.Subscribe(
            [this, name](const std::string& unit, const AdInfo&) { Add(name + ".revenue " + unit); });
        e.OnHidden.Subscribe(
            [this, name](const std::string& unit, const AdInfo&) { Add(name + ".hidden " + unit); });
        // The error code goes last, as in "appopen.displayFailed a AdNotReady".
        e.OnDisplayFailed.Subscribe(
            [this, name](const std::string& unit, const ErrorInfo& error, const AdInfo&) {
                Add(name + ".displayFailed " + unit + " " + std::string(ToString(error.code)));
            });
    }

    // Mutable so that the const Threads can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::set<std::thread::id> threads_;
};

}  // namespace platform::ads::testing
