// Ease: the curves that turn a tween's share of elapsed time (0 to 1) into its share of the way (0 to 1).
// Pure functions of one number; they never reach the end value themselves, the tween's last step sets it.
#pragma once

namespace engine::tween {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

// Fast at first, gentle at the end: what a moving or fading widget looks natural with.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t outside 0..1 is clamped.
float EaseValue(Ease ease, float t);

}  // namespace engine::tween
