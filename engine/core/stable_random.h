#pragma once
// StableRandom: the one small generator for content made from a seed
// (scattered parts of a model, scattered trees, noise and jitter in sounds).
// Fully specified (SplitMix64), so a seed gives the same picture and the same
// sound with every compiler and standard library, on every machine.
//
// Not for gameplay: the world's Random (engine/core/random.h) is the one that
// --seed N sets. Header-only, so the synthesizer can use it without linking
// the engine's core.
#include <cstdint>

namespace engine {

class StableRandom {
public:
    explicit StableRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next64() {
        state_ += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    std::uint32_t next() { return static_cast<std::uint32_t>(next64() >> 32); }
    float uniform() { return static_cast<float>(next64() >> 40) * (1.0f / 16777216.0f); } // [0, 1)
    float bipolar() { return uniform() * 2.0f - 1.0f; }                                   // [-1, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }                // [lo, hi)

private:
    std::uint64_t state_;
};

} // namespace engine
