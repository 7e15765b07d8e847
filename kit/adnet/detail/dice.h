#pragma once
// The seedable random choices of a stand-in network: whether a load fills,
// how long an answer takes, which house-ad picture is shown.
//
// Owns: one generator. Not thread-safe: the owning network guards it.
#include "kit/adnet/ads_config.h"
#include "kit/adnet/screen_types.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kit::adnet::detail {

class Dice {
public:
    // A set seed repeats the same choices; none draws one from the system.
    explicit Dice(std::optional<std::uint64_t> seed, std::uint64_t stream);

    bool fills(const Fill& fill);
    std::chrono::milliseconds latency(const Latency& latency);
    PictureId picture(const std::vector<std::string>& choices);

private:
    std::mt19937_64 rng_;
};

} // namespace kit::adnet::detail
