/*
 * Checks that the arena hands out aligned, non-overlapping memory in mostly contiguous runs,
 * recognises its own addresses and rejects alignments it cannot honour. The first test records
 * where each piece starts, then judges padding, contiguity and overlap from those addresses.
 */
#include "platform/engine/scene_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {
namespace {

TEST(SceneArena, HandsOutAlignedPiecesOneAfterTheOtherAndGrowsByBlocks) {
    SceneArena arena;
    struct Piece {
        std::size_t size, alignment;
    };
    // Far more than the first block, with a piece larger than any block on the way.
    std::vector<Piece> pieces;
    // Mixed alignments force padding: after 192, 40 and 40 bytes from a 64-byte boundary the
    // offset is 272, so the next piece starts at 320.
    for (int i = 0; i < 3000; ++i) pieces.push_back({i % 3 == 0 ? 192u : 40u, i % 3 == 0 ? 64u : 8u});
    pieces.push_back({std::size_t{3} << 20, 16});
    pieces.push_back({24, 8});

    std::vector<std::byte*> starts;
    std::size_t asked = 0;
    std::size_t contiguous = 0;
    for (const Piece& piece : pieces) {
        auto* at = static_cast<std::byte*>(arena.Allocate(piece.size, piece.alignment));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % piece.alignment, 0u);
        EXPECT_TRUE(arena.Holds(at));
        EXPECT_TRUE(arena.Holds(at + piece.size - 1));
        // Measured from start to start, so the limit of 256 leaves room for a 192-byte piece and
        // its padding.
        if (!starts.empty() && at > starts.back() && at - starts.back() < 256) ++contiguous;
        starts.push_back(at);
        asked += piece.size;
    }
    EXPECT_GE(arena.Used(), asked);
    // With alignments up to 64, each piece needs at most 63 bytes of padding.
    EXPECT_LT(arena.Used(), asked + pieces.size() * 64) << "padding only";
    EXPECT_GT(contiguous, pieces.size() * 9 / 10) << "one piece after the other, but at a block's end";

    // No two pieces overlap.
    std::vector<std::pair<std::byte*, std::byte*>> ranges;
    for (std::size_t i = 0; i < pieces.size(); ++i) ranges.push_back({starts[i], starts[i] + pieces[i].size});
    std::sort(ranges.begin(), ranges.end());
    // The ends are exclusive, so pieces that touch are allowed.
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);

    int elsewhere = 0;
    EXPECT_FALSE(arena.Holds(&elsewhere));
    EXPECT_FALSE(SceneArena{}.Holds(&elsewhere));
}

TEST(SceneArena, RefusesAnAlignmentItCannotKeep) {
    SceneArena arena;
    EXPECT_THROW(arena.Allocate(8, 3), std::logic_error);
    EXPECT_THROW(arena.Allocate(8, 128), std::logic_error);
    EXPECT_THROW(arena.Allocate(8, 0), std::logic_error);
    // A refused request must not use up any space.
    EXPECT_EQ(arena.Used(), 0u);
}

}  // namespace
}  // namespace engine
