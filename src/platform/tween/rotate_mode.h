// RotateMode: how a rotation tween goes from its start angles to its end angles (Euler, in degrees).
// Only a choice of path; the tween's last step sets the end angles exactly as given in either mode.
#pragma once

namespace engine::tween {

// Shortest: each axis turns at most 180 degrees, wrapping through 360. Beyond360: the angles are taken as
// they are, so 0 to -360 turns once fully and 0 to 720 twice.
enum class RotateMode { Shortest, Beyond360 };

}  // namespace engine::tween
