#pragma once
// The game's random numbers: one seeded generator per world (--seed N makes a
// run repeatable). Main thread only.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Number in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    float value() { return range(0.0f, 1.0f); } // in [0, 1]

private:
    std::mt19937_64 engine_;
};

} // namespace engine
