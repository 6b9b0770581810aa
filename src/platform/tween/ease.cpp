/*
 * Clamps progress to 0..1, then bends it along the chosen polynomial curve.
 */
#include "platform/tween/ease.h"

#include <algorithm>

namespace engine::tween {

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            // Mirrors the first half: t 0.75 gives u 0.5 and returns 0.875, and both halves meet
            // at 0.5.
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u / 2.0f;
        }
    }
    return t;
}

}  // namespace engine::tween
