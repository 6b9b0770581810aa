/*
 * Formats a network's initialization status as one line, omitting the parentheses without a
 * description.
 */
#include "platform/ads/native_ad_sdk.h"

namespace platform::ads {

std::string InitializationStatus::ToString() const {
    return networkName + ": " + (ready ? "ready" : "not ready") +
           (description.empty() ? "" : " (" + description + ")");
}

}  // namespace platform::ads
