/*
 * Compares one random draw with the chance: 0.25 passes draws up to 0.25.
 */
#include "core/utilities.h"

#include "platform/engine/random.h"

namespace Tessaline::UI::Utils {

bool Utilities::CheckChance(float rewardedChance, engine::Random& random) {
    return random.Value() <= rewardedChance;
}

}  // namespace Tessaline::UI::Utils
