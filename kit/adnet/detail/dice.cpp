/*
 * Makes one network's random choices from a single generator. The draws share its state, so with a
 * fixed seed each result depends on the draws made before it, and an added or removed draw shifts
 * the later ones.
 */
#include "kit/adnet/detail/dice.h"

#include <algorithm>

namespace kit::adnet::detail {

Dice::Dice(std::optional<std::uint64_t> seed, std::uint64_t stream) {
    std::uint64_t base = seed ? *seed : (std::uint64_t{std::random_device{}()} << 32 | std::random_device{}());
    // Each network gets its own stream of the same seed.
    std::seed_seq seq{static_cast<std::uint32_t>(base), static_cast<std::uint32_t>(base >> 32),
                      static_cast<std::uint32_t>(stream)};
    rng_.seed(seq);
}

bool Dice::fills(const Fill& fill) {
    switch (fill.mode) {
    case Fill::Mode::Always: return true;
    case Fill::Mode::Never: return false;
    case Fill::Mode::Probability: return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < fill.probability;
    }
    return false;
}

std::chrono::milliseconds Dice::latency(const Latency& latency) {
    // A fixed latency such as {250, 250} returns without a draw, as Always and Never do in fills,
    // and so leaves later choices unchanged.
    if (latency.maxMs <= latency.minMs) return std::chrono::milliseconds(std::max(latency.minMs, 0));
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(latency.minMs, latency.maxMs)(rng_));
}

PictureId Dice::picture(const std::vector<std::string>& choices) {
    if (choices.empty()) return {};
    return {choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng_)]};
}

} // namespace kit::adnet::detail
