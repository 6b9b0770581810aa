// The scenario steps that bring the shipped layout to the pages the frame benchmarks time, the way a
// user gets there. Benchmarks only.
#pragma once

namespace bench {

// Ads are scripted so that none covers the page being timed.
inline constexpr const char* kToMainMenu = R"(
ads manual
wait 0.2
ads init
wait 8
expect active MainMenu
expect no-ad
)";

inline constexpr const char* kToModList = R"(
random 1
tap MainMenu/toModsButton
frames 2
wait 2
expect active ModSelectionScreen
expect inactive MainMenu
)";

// No rewarded ad has loaded, so the yes button opens the install page at once.
inline constexpr const char* kToResultWithNativeAd = R"(
random 1 1
tap ModSelectionScreen/ModItem0
wait 1
tap AppDescriptionScreen0/installButton
expect active WatchAdScreen
random 1
tap WatchAdScreen/yesButton
frames 2
expect active InstallScreen
tap InstallScreen/installModButton
expect active InstallScreenResult
wait 1.5
ads load-ok native
wait 1
expect active InstallScreenResult
expect log "NATIVE LOADED "
expect no-ad
)";

}  // namespace bench
