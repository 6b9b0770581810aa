/*
 * Runs the review flow as two nested completions: the first receives the flow info and launches
 * it, the second logs the launch result. An error at either step is logged and ends the chain, so
 * nothing is launched without an info.
 */
#include "review/review_requester.h"

#include <memory>
#include <string>

#include "platform/engine/log.h"
#include "platform/review/review_service.h"

namespace Tessaline::Core::Reviewer {

namespace {

using platform::review::ReviewClient;
using platform::review::ReviewErrorCode;
using platform::review::ReviewInfo;
using platform::review::ReviewLaunchResult;
using platform::review::ReviewOutcome;

// Shared by the null service and the failed info request, so both log the same prefix; launch
// errors have their own.
void LogInfoError(ReviewErrorCode code) {
    engine::Log::Error("Review flow info error! -> " + std::string(platform::review::ToString(code)));
}

}  // namespace

void ReviewRequester::RequestReview(platform::review::ReviewService* service) {
    if (service == nullptr) {
        LogInfoError(ReviewErrorCode::ServiceUnavailable);
        return;
    }
    // The completions hold the client, so it lives exactly until the flow's last step has run.
    std::shared_ptr<ReviewClient> client = service->CreateClient();
    client->RequestReviewFlow([client](ReviewOutcome<ReviewInfo> infoOutcome) {
        if (infoOutcome.IsError()) {
            LogInfoError(infoOutcome.Error());
            return;
        }
        // Use this reference only inside this completion; the inner one outlasts it and therefore
        // captures just the client.
        const ReviewInfo& info = infoOutcome.Result();
        engine::Log::Info("Review flow info -> " + info.ToString());
        // The inner lambda takes its own copy of the client pointer, which carries the ownership
        // on once the outer completion is destroyed.
        client->LaunchReviewFlow(info, [client](ReviewOutcome<ReviewLaunchResult> launchOutcome) {
            if (launchOutcome.IsError()) {
                engine::Log::Error("Review flow result error! -> " +
                                   std::string(platform::review::ToString(launchOutcome.Error())));
                return;
            }
            engine::Log::Info("Review flow result -> " + launchOutcome.Result().ToString());
        });
    });
}

}  // namespace Tessaline::Core::Reviewer
