// ReviewRequester: asks the store, through the platform's in-app review service, to show its rating
// dialog. Each request takes a client of its own and only writes its steps and errors to the debug
// log; it keeps nothing between requests, retries nothing and tells the caller nothing.
#pragma once

namespace platform::review {
class ReviewService;
}

namespace Tessaline::Core::Reviewer {

class ReviewRequester {
public:
    ReviewRequester() = delete;

    // Starts the two-step flow (request the flow, then launch it) and returns at once. The steps after
    // each completion run on the service's thread and touch only the log and the request's client.
    // A host without a review service gets the same error line as a service that is switched off.
    static void RequestReview(platform::review::ReviewService* service);
};

}  // namespace Tessaline::Core::Reviewer
