/*
 * Takes level and pitch measures from a sample buffer in a single pass, without changing it.
 */
#include "engine/audio/synth/pcm.h"

#include <cmath>

namespace engine::audio::synth {

LevelStats measure(std::span<const float> samples) {
    LevelStats s;
    if (samples.empty()) return s;
    // The sums are double because a float total loses the low bits of small samples as it grows.
    double sum = 0.0;
    double sumSq = 0.0;
    float peak = 0.0f;
    for (float x : samples) {
        sum += x;
        sumSq += static_cast<double>(x) * x;
        peak = std::max(peak, std::fabs(x));
    }
    const double n = static_cast<double>(samples.size());
    s.peak = peak;
    s.rms = static_cast<float>(std::sqrt(sumSq / n));
    s.dc = static_cast<float>(sum / n);
    return s;
}

size_t risingZeroCrossings(std::span<const float> samples) {
    size_t count = 0;
    // Starts at 1 to have a previous sample, so fewer than two samples give 0.
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++count;
    }
    return count;
}

} // namespace engine::audio::synth
