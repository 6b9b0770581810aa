// ReviewService: the platform's in-app review service, from which each review flow takes a client of its
// own. It never tells the app whether the user rated.
#pragma once

#include <memory>

#include "platform/review/review_client.h"

namespace platform::review {

class ReviewService {
  public:
    virtual ~ReviewService() = default;

    virtual std::shared_ptr<ReviewClient> CreateClient() = 0;
};

}  // namespace platform::review
