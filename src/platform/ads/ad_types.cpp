/*
 * Converts ad formats and error codes to text and back, and builds error values with their
 * standard messages. The format words live in one table indexed by the enum value, so printing is
 * a lookup and parsing is a search over the same table. The two ToString members combine these
 * words with their own fields for log lines.
 */
#include "platform/ads/ad_types.h"

#include <array>

namespace platform::ads {
namespace {

// The order must match the enumerators of AdFormat, because both directions use the position as
// the value. Rewarded is 1 and finds "rewarded" at index 1.
constexpr std::array<std::string_view, kAdFormatCount> kFormatWords = {"interstitial", "rewarded", "appopen",
                                                                       "banner", "native"};

}  // namespace

std::string_view ToString(AdFormat format) {
    // There is no range check, so the value must be a declared enumerator.
    return kFormatWords[static_cast<std::size_t>(format)];
}

// The match is exact and case-sensitive: "banner" is found at index 3 and becomes Banner, while
// "Banner" gives nullopt.
std::optional<AdFormat> ParseAdFormat(std::string_view word) {
    for (std::size_t i = 0; i < kFormatWords.size(); ++i) {
        if (kFormatWords[i] == word) return static_cast<AdFormat>(i);
    }
    return std::nullopt;
}

bool IsFullScreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

std::string_view ToString(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::NoFill:
            return "NoFill";
        case AdErrorCode::NotInitialized:
            return "NotInitialized";
        case AdErrorCode::AdNotReady:
            return "AdNotReady";
        case AdErrorCode::AlreadyShowing:
            return "AlreadyShowing";
        case AdErrorCode::DisplayFailed:
            return "DisplayFailed";
    }
    // Reached only by a value outside the declared codes.
    return "Unknown";
}

ErrorInfo MakeError(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::NoFill:
            return {code, "No ad available for this request"};
        case AdErrorCode::NotInitialized:
            return {code, "The SDK is not initialized yet"};
        case AdErrorCode::AdNotReady:
            return {code, "No ad is loaded for this unit"};
        case AdErrorCode::AlreadyShowing:
            return {code, "Another full-screen ad is showing"};
        case AdErrorCode::DisplayFailed:
            return {code, "The ad could not be displayed"};
    }
    return {code, "Unknown error"};
}

std::string ErrorInfo::ToString() const {
    return std::string(ads::ToString(code)) + ": " + message;
}

std::string AdInfo::ToString() const {
    // The unit id is an account's key with the ad network: it stays out of anything written to a log.
    return std::string(ads::ToString(format)) + " ad from " + networkName;
}

}  // namespace platform::ads
