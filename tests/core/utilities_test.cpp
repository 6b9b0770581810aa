// The chance test: one draw from [0, 1], passing when it is not greater than the chance.
#include "core/utilities.h"

#include <gtest/gtest.h>

#include "platform/engine/random.h"

namespace {

using Tessaline::UI::Utils::Utilities;

TEST(Utilities, CheckChancePassesWhenTheDrawIsNotGreaterThanTheChance) {
    struct Case {
        const char* name;
        float chance;
        float draw;
        bool passes;
    } cases[] = {
        {"chance 0, draw exactly 0", 0, 0, true},
        {"chance 0, the smallest draw above 0", 0, 1e-7f, false},
        {"chance 1, draw 1", 1, 1, true},
        {"a draw equal to the chance", 0.25f, 0.25f, true},
        {"a draw just above the chance", 0.25f, 0.2500001f, false},
        {"a negative chance, draw 0", -0.1f, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random random;
        // The second queued draw is there only to be left over: one remaining value shows that the
        // check took exactly one draw, whether it passed or failed.
        random.QueueDraws({c.draw, 0.5f});
        EXPECT_EQ(Utilities::CheckChance(c.chance, random), c.passes);
        EXPECT_EQ(random.QueuedCount(), 1u) << "one draw per test";
    }
}

TEST(Utilities, ChanceOneAlwaysPassesAndChanceZeroAlmostNever) {
    // The fixed seed makes the run repeatable.
    engine::Random random(7);
    int zeroPasses = 0;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(Utilities::CheckChance(1, random));
        zeroPasses += Utilities::CheckChance(0, random) ? 1 : 0;
    }
    // A chance of 0 passes only on a draw of exactly 0, which the closed range [0, 1] allows, so
    // one such pass in 1000 is tolerated.
    EXPECT_LE(zeroPasses, 1);
}

}  // namespace
