#pragma once
// Oscillators: the raw waveforms every synthesized sound starts from.
// Square and saw are band-limited (polyBLEP) so high notes do not alias into
// harsh whistles; noise is a seeded white noise so a recipe renders the same
// samples on every machine.
//
// Owns: one oscillator's phase and noise state.
// Callers must not: change the sample rate in the middle of a note (the phase
// is kept in cycles, so a new rate only bends the pitch, but the band-limiting
// assumes the rate it was given).
#include "engine/core/stable_random.h"
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::audio::synth {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// "sine", "square", "saw", "triangle", "noise"; nothing for anything else.
std::optional<Waveform> waveformFromName(std::string_view name);
std::string_view waveformName(Waveform w);

// Noise and the recipe's jitter draw from the one seeded generator.
using Rng = engine::StableRandom;

class Oscillator {
public:
    Oscillator(Waveform wave, uint32_t seed, double startPhase = 0.0);

    // Pulse width of the square wave, 0.05..0.95 (0.5 is a plain square;
    // narrow pulses sound nasal).
    void setPulseWidth(double width);

    // Next sample in [-1, 1] (band-limited waves may overshoot slightly).
    float next(double freqHz, double sampleRate);

private:
    Waveform wave_;
    double phase_;      // in cycles, [0, 1)
    double width_ = 0.5;
    Rng rng_;
};

} // namespace engine::audio::synth
