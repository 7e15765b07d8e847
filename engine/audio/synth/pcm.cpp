#include "engine/audio/synth/pcm.h"

#include <algorithm>
#include <cmath>

namespace engine::audio::synth {

std::vector<std::int16_t> toInt16(std::span<const float> samples) {
    // Without lround's call per sample: a music loop is a million samples.
    std::vector<std::int16_t> out(samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // In double the half is added exactly (in float the largest value
        // below 0.5 would round up to 1).
        const double v = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<std::int16_t>(v + (v < 0.0 ? -0.5 : 0.5));
    }
    return out;
}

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
