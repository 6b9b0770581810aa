// Utilities: the one chance test that every chance rule of the app uses: a uniform draw from 0 to 1,
// both ends included, passes when it is not greater than the chance. It keeps no state of its own and
// never draws more than once per test.
#pragma once

namespace engine {
class Random;
}

namespace Tessaline::UI::Utils {

class Utilities {
public:
    Utilities() = delete;

    // Draws once from `random`; true when the draw is <= rewardedChance (so 1 always passes, 0 passes
    // only for a draw of exactly 0, and a negative chance never does).
    static bool CheckChance(float rewardedChance, engine::Random& random);
};

}  // namespace Tessaline::UI::Utils
