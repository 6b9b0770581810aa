/*
 * The outcome of a step is mostly settled at the call, under the mutex; the worker then delivers
 * it once the step's latency has passed on the clock that Tick drives. A client forwards both
 * steps to the service along with a shared pointer to itself. Request records the id it issues,
 * and Launch removes it again, which is how a stale or repeated launch is recognised.
 */
#include "platform/review/sandbox_review_service.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace platform::review {
namespace {

const SandboxReviewSettings& Checked(const SandboxReviewSettings& s) {
    for (auto [name, value] :
         {std::pair{"requestLatency", s.requestLatency}, {"launchLatency", s.launchLatency}}) {
        // Written as a negation so that NaN, which fails every ordered comparison, is rejected as
        // well; a plain value < 0 would let it through.
        if (!(value >= 0))
            throw std::invalid_argument(std::string("sandbox review: ") + name +
                                        " must not be negative, got " + std::to_string(value));
    }
    return s;
}

}  // namespace

// Each pending step holds its client, so a client lives until the last step it started has completed.
class SandboxReviewService::Client final : public ReviewClient, public std::enable_shared_from_this<Client> {
  public:
    explicit Client(SandboxReviewService& service) : service_(service) {}

    void RequestReviewFlow(std::function<void(ReviewOutcome<ReviewInfo>)> onComplete) override {
        service_.Request(shared_from_this(), std::move(onComplete));
    }
    void LaunchReviewFlow(const ReviewInfo& info,
                          std::function<void(ReviewOutcome<ReviewLaunchResult>)> onComplete) override {
        service_.Launch(shared_from_this(), info, std::move(onComplete));
    }

  private:
    SandboxReviewService& service_;
};

// settings_ is declared before worker_, so a bad latency throws before the worker is constructed.
SandboxReviewService::SandboxReviewService(SandboxReviewSettings settings)
    : settings_(Checked(settings)), worker_("sandbox review", settings.deterministic) {}

SandboxReviewService::~SandboxReviewService() {
    // Stopped while every member still exists, because a pending launch step reaches OnLaunch
    // through this service.
    worker_.Stop();
}

std::shared_ptr<ReviewClient> SandboxReviewService::CreateClient() {
    return std::make_shared<Client>(*this);
}

void SandboxReviewService::Tick(double now) {
    worker_.Tick(now);
}

void SandboxReviewService::FailNextRequest(ReviewErrorCode code) {
    std::lock_guard lock(mutex_);
    // Kept until the next request takes it; a second call before then replaces the code instead of
    // queueing another failure.
    failNextRequest_ = code;
}

void SandboxReviewService::FailNextLaunch(ReviewErrorCode code) {
    std::lock_guard lock(mutex_);
    failNextLaunch_ = code;
}

int SandboxReviewService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int SandboxReviewService::Launches() const {
    std::lock_guard lock(mutex_);
    return launches_;
}

void SandboxReviewService::Request(std::shared_ptr<Client> client,
                                   std::function<void(ReviewOutcome<ReviewInfo>)> onComplete) {
    std::lock_guard lock(mutex_);
    ++requests_;
    const ReviewErrorCode failure = std::exchange(failNextRequest_, ReviewErrorCode::NoError);
    // nextInfoId_ moves only on success: if the first request fails, the next one to succeed still
    // gets id 1.
    auto outcome = failure != ReviewErrorCode::NoError ? ReviewOutcome<ReviewInfo>::Failure(failure)
                                                       : ReviewOutcome<ReviewInfo>::Success({nextInfoId_++});
    if (!outcome.IsError()) issued_.insert(outcome.Result().id);
    worker_.After(settings_.requestLatency, [client = std::move(client), onComplete = std::move(onComplete),
                                             outcome = std::move(outcome)] {
        // No lock is held in this step, so the callback can go straight on to LaunchReviewFlow,
        // which locks mutex_ itself.
        if (onComplete) onComplete(outcome);
    });
}

void SandboxReviewService::Launch(std::shared_ptr<Client> client, const ReviewInfo& info,
                                  std::function<void(ReviewOutcome<ReviewLaunchResult>)> onComplete) {
    std::lock_guard lock(mutex_);
    ++launches_;
    // The erase below runs even when a failure was set, so the information is spent either way. If
    // id 1 is launched with NetworkError set, that launch reports NetworkError and a second one
    // with id 1 reports InvalidRequest.
    ReviewErrorCode failure = std::exchange(failNextLaunch_, ReviewErrorCode::NoError);
    // Information is good for one launch, as a store's is.
    if (issued_.erase(info.id) == 0 && failure == ReviewErrorCode::NoError)
        failure = ReviewErrorCode::InvalidRequest;
    // The step copies info, since the caller's reference may be gone by the time it runs.
    worker_.After(settings_.launchLatency,
                  [this, client = std::move(client), info, onComplete = std::move(onComplete), failure] {
                      if (failure != ReviewErrorCode::NoError) {
                          if (onComplete) onComplete(ReviewOutcome<ReviewLaunchResult>::Failure(failure));
                          return;
                      }
                      OnLaunch.Raise(info);
                      if (onComplete) onComplete(ReviewOutcome<ReviewLaunchResult>::Success({}));
                  });
}

}  // namespace platform::review
