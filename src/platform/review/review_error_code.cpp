/*
 * Both conversions walk one table of code and name pairs from the top, so the name ToString gives
 * for a listed code parses back to that same code.
 */
#include "platform/review/review_error_code.h"

#include <array>
#include <utility>

namespace platform::review {
namespace {

constexpr std::array<std::pair<ReviewErrorCode, std::string_view>, 6> kNames = {{
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
    {ReviewErrorCode::InvalidRequest, "InvalidRequest"},
    {ReviewErrorCode::InternalError, "InternalError"},
    {ReviewErrorCode::NetworkError, "NetworkError"},
    {ReviewErrorCode::ServiceUnavailable, "ServiceUnavailable"},
}};

}  // namespace

std::string_view ToString(ReviewErrorCode code) {
    for (const auto& [value, name] : kNames)
        if (value == code) return name;
    // Reached only by a value outside the table, such as one cast from an integer.
    return "Unknown";
}

std::optional<ReviewErrorCode> ParseReviewErrorCode(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace platform::review
