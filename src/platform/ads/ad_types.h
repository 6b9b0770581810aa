// Value types shared by the ad SDK interfaces: ad formats, errors, ad information, rewards.
// Plain data with text forms for the debug log; nothing here talks to a network or holds a lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::ads {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Native };
inline constexpr int kAdFormatCount = 5;

// The lower-case word of a format as scenario files write it: interstitial, rewarded, appopen, banner,
// native.
std::string_view ToString(AdFormat format);
std::optional<AdFormat> ParseAdFormat(std::string_view word);
bool IsFullScreen(AdFormat format);

enum class AdErrorCode {
    NoFill,          // the network had no ad for the request
    NotInitialized,  // the SDK was asked to load or show before it reported itself initialized
    AdNotReady,      // a show found no loaded ad for the unit
    AlreadyShowing,  // a show came while another full-screen ad was open
    DisplayFailed,   // a loaded ad could not be put on screen
};

std::string_view ToString(AdErrorCode code);

struct ErrorInfo {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;

    // "NoFill: No ad available for this request"
    std::string ToString() const;
};

// An ErrorInfo made with the code's usual message.
ErrorInfo MakeError(AdErrorCode code);

struct AdInfo {
    std::string adUnitId;
    std::string networkName;
    AdFormat format = AdFormat::Interstitial;

    std::string ToString() const;
};

struct Reward {
    std::string label;
    int amount = 0;
};

// What the mediation SDK reports with its initialized event.
struct SdkConfiguration {
    std::string countryCode;
    bool testMode = false;
};

enum class BannerPosition { TopCenter, BottomCenter };

}  // namespace platform::ads
