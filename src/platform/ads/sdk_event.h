// SdkEvent: the multicast event that the ad and review SDKs raise, on whichever thread they choose.
// Subscribing, unsubscribing and raising are safe from any thread. Handlers are called outside the lock,
// so a handler may subscribe, unsubscribe or raise again; it must never assume the caller's thread.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ads {

template <class... Args>
class SdkEvent {
  public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    // Returns an id for Unsubscribe; ids are never reused by one event.
    int Subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        int id = nextId_++;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }

    // Unknown ids are ignored. A Raise already under way on another thread may still call the handler once.
    void Unsubscribe(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }

    // Calls the handlers subscribed at the moment of the call, in subscription order.
    void Raise(Args... args) {
        std::vector<std::pair<int, Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (auto& entry : snapshot) {
            if (entry.second) entry.second(args...);
        }
    }

  private:
    std::mutex mutex_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace platform::ads
