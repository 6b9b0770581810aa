// ReviewErrorCode: why a step of the in-app review flow failed, with the names the debug log and the
// scenario files use. NoError is the code of a step that succeeded; it never comes with a failure.
#pragma once

#include <optional>
#include <string_view>

namespace platform::review {

enum class ReviewErrorCode {
    NoError,
    PlayStoreNotFound,   // no store app on the device to run the flow
    InvalidRequest,      // the flow was launched with review information it did not issue, or twice
    InternalError,       // the store failed for a reason of its own
    NetworkError,        // the store could not be reached
    ServiceUnavailable,  // the review service is switched off or busy
};

// The enumerator's own name: "PlayStoreNotFound".
std::string_view ToString(ReviewErrorCode code);
std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name);

}  // namespace platform::review
