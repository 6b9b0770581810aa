// ReviewClient: one client of the in-app review service, for the two steps of a review flow: request the
// flow (its result is the review information), then launch it with that information. Each step completes
// once, on a thread of the service's choosing, never inside the call; a client is kept alive by the service
// until every step it started has completed.
#pragma once

#include <functional>

#include "platform/review/review_outcome.h"

namespace platform::review {

class ReviewClient {
  public:
    virtual ~ReviewClient() = default;

    virtual void RequestReviewFlow(std::function<void(ReviewOutcome<ReviewInfo>)> onComplete) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info,
                                  std::function<void(ReviewOutcome<ReviewLaunchResult>)> onComplete) = 0;
};

}  // namespace platform::review
