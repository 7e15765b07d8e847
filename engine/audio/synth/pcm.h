#pragma once
// Mono PCM as the synthesizer makes it: float samples in [-1, 1] at one rate,
// and the level measures the sound checks use (peak, RMS, DC offset).
//
// Owns: nothing shared; a Pcm is a plain value.
// Callers must not: assume samples are clipped to [-1, 1] before a recipe's
// final normalisation, or hand a Pcm with a rate other than 44100 or 48000
// to the audio device.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::audio::synth {

struct Pcm {
    int sampleRate = 44100;
    std::vector<float> samples;
    // The same samples as 16-bit integers (toInt16), when they were made
    // ahead, off the main thread; empty: the clip makes them when it needs them.
    std::vector<std::int16_t> samples16;

    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

struct LevelStats {
    float peak = 0.0f;   // largest absolute sample
    float rms = 0.0f;    // root mean square
    float dc = 0.0f;     // mean sample value
};

LevelStats measure(std::span<const float> samples);

// Samples clamped to [-1, 1] and scaled to 16 bits, rounded half away from
// zero (as lround would).
std::vector<std::int16_t> toInt16(std::span<const float> samples);

// Number of sign changes from negative to non-negative; a sine of f Hz over
// t seconds has about f*t of them.
size_t risingZeroCrossings(std::span<const float> samples);

} // namespace engine::audio::synth
