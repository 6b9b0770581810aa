// ReviewOutcome: what a step of the review flow completes with: an error code, or the step's result.
// ReviewInfo is the first step's result and the second step's input; ReviewLaunchResult, the second step's
// result, carries no content (the store never says whether the user rated). Plain values, no behaviour.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/review/review_error_code.h"

namespace platform::review {

struct ReviewInfo {
    std::uint64_t id = 0;  // issued by the service; 0 is never issued

    std::string ToString() const { return "ReviewInfo(#" + std::to_string(id) + ")"; }
};

struct ReviewLaunchResult {
    std::string ToString() const { return "ReviewLaunchResult(flow finished)"; }
};

template <class T>
class ReviewOutcome {
  public:
    static ReviewOutcome Success(T value) {
        return ReviewOutcome(ReviewErrorCode::NoError, std::move(value));
    }
    // Throws std::invalid_argument for NoError, which is no failure.
    static ReviewOutcome Failure(ReviewErrorCode code) {
        if (code == ReviewErrorCode::NoError)
            throw std::invalid_argument("review: a failed outcome needs an error code other than NoError");
        return ReviewOutcome(code, std::nullopt);
    }

    bool IsError() const { return error_ != ReviewErrorCode::NoError; }
    ReviewErrorCode Error() const { return error_; }
    // Throws std::logic_error on an error outcome.
    const T& Result() const {
        if (!result_)
            throw std::logic_error("review: the outcome is an error, " +
                                   std::string(review::ToString(error_)));
        return *result_;
    }

    // The result's text form, or "error " and the code's name.
    std::string ToString() const {
        return result_ ? result_->ToString() : "error " + std::string(review::ToString(error_));
    }

  private:
    ReviewOutcome(ReviewErrorCode error, std::optional<T> result)
        : error_(error), result_(std::move(result)) {}

    ReviewErrorCode error_;
    std::optional<T> result_;
};

}  // namespace platform::review
