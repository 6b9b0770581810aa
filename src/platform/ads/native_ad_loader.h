// NativeAdLoader: requests native ads for one ad unit and reports each outcome through its two events.
// The events come on the SDK's own thread; a loader stays alive until every request it made has answered,
// even when the app has dropped it.
#pragma once

#include <memory>

#include "platform/ads/ad_types.h"
#include "platform/ads/native_ad.h"
#include "platform/ads/sdk_event.h"

namespace platform::ads {

// A request with no targeting options; the only kind the app makes.
struct AdRequest {};

// Why a native load failed; its text form goes to the debug log.
using LoadError = ErrorInfo;

class NativeAdLoader {
  public:
    virtual ~NativeAdLoader() = default;

    virtual void LoadAd(const AdRequest& request) = 0;

    SdkEvent<std::shared_ptr<NativeAd>> OnAdLoaded;
    SdkEvent<const LoadError&> OnAdFailedToLoad;
};

}  // namespace platform::ads
