// Random: uniform numbers from 0 to 1 with both ends included, from a seeded generator.
// Scenarios can queue the exact next draws; queued draws are used first, in order.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : generator_(seed) {}

    // A draw from [0, 1]: 0 and 1 are both reachable.
    float Value();
    void Seed(std::uint64_t seed) { generator_.seed(seed); }
    void QueueDraws(const std::deque<float>& draws) { queued_.insert(queued_.end(), draws.begin(), draws.end()); }
    std::size_t QueuedCount() const { return queued_.size(); }

private:
    std::mt19937_64 generator_;
    std::deque<float> queued_;
};

}  // namespace engine
