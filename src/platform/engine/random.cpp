#include "platform/engine/random.h"

namespace engine {

float Random::Value() {
    if (!queued_.empty()) {
        float next = queued_.front();
        queued_.pop_front();
        return next;
    }
    // 24 random bits over 2^24 - 1 steps: every float of the grid, 0 and 1 included.
    constexpr std::uint64_t kSteps = (1u << 24) - 1;
    return static_cast<float>(generator_() >> 40) / static_cast<float>(kSteps);
}

}  // namespace engine
