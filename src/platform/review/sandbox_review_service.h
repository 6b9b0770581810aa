// SandboxReviewService: an in-process review service for the desktop and headless hosts, scriptable by
// scenarios. It completes steps only on its own thread and never reads the wall clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "platform/ads/sandbox_worker.h"
#include "platform/ads/sdk_event.h"
#include "platform/review/review_service.h"

namespace platform::review {

struct SandboxReviewSettings {
    double requestLatency = 0.3;  // seconds from RequestReviewFlow to its completion
    double launchLatency = 0.5;   // seconds from LaunchReviewFlow to its completion
    bool deterministic = false;
};

// Each step of a flow completes on the service's own thread after a latency of the host's clock (Tick, once
// per frame on the main thread), as a store would; a scenario can make the next request or launch fail with
// a code. With `deterministic` set, Tick returns only after the completions it handed over have run. The
// desktop shows its rating card from OnLaunch; the service never waits for the user to dismiss it.
// Clients must not be used once the service is gone; a subscriber of OnLaunch that dies first must
// unsubscribe.
class SandboxReviewService final : public ReviewService {
  public:
    // Throws std::invalid_argument naming the setting when a latency is negative.
    explicit SandboxReviewService(SandboxReviewSettings settings = {});
    ~SandboxReviewService() override;

    std::shared_ptr<ReviewClient> CreateClient() override;
    void Tick(double now);
    // For a host whose frame loop sleeps while nothing is due: the host-clock time of the next step to
    // complete (+infinity when none waits), and a wake-up the service's thread calls after each
    // completion. The wake-up must not call the service.
    double NextEventTime() const { return worker_.NextDue(); }
    void SetWake(std::function<void()> wake) { worker_.SetWake(std::move(wake)); }

    // The next request (launch) completes with this code; NoError clears an earlier setting.
    void FailNextRequest(ReviewErrorCode code);
    void FailNextLaunch(ReviewErrorCode code);

    // Steps started so far, failed ones included.
    int Requests() const;
    int Launches() const;

    // Raised on the service's thread when a launch succeeds, just before its completion: the moment a
    // store would put its rating dialog up.
    ads::SdkEvent<const ReviewInfo&> OnLaunch;

  private:
    class Client;

    void Request(std::shared_ptr<Client> client, std::function<void(ReviewOutcome<ReviewInfo>)> onComplete);
    void Launch(std::shared_ptr<Client> client, const ReviewInfo& info,
                std::function<void(ReviewOutcome<ReviewLaunchResult>)> onComplete);

    const SandboxReviewSettings settings_;
    mutable std::mutex mutex_;
    ReviewErrorCode failNextRequest_ = ReviewErrorCode::NoError;
    ReviewErrorCode failNextLaunch_ = ReviewErrorCode::NoError;
    std::set<std::uint64_t> issued_;
    std::uint64_t nextInfoId_ = 1;
    int requests_ = 0;
    int launches_ = 0;
    ads::SandboxWorker worker_;
};

}  // namespace platform::review
