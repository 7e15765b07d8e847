#pragma once
// Helpers for the audio tests: tone clips of a chosen length and the two
// ways a test runs the system (OpenAL Soft's null device, or no device).
#include <cmath>
#include <numbers>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/synth/pcm.h"

namespace engine::audio::testing {

// The sample rate the synthesiser renders at unless a recipe says otherwise.
inline constexpr int kRate = 44100;

inline synth::Pcm tone(double seconds, double freq = 440.0, int rate = 44100) {
    synth::Pcm p;
    p.sampleRate = rate;
    p.samples.resize(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < p.samples.size(); ++i) {
        p.samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * freq * i / rate));
    }
    return p;
}

enum class Mode { NullDevice, NoDevice };

inline AudioOptions optionsFor(Mode m) {
    AudioOptions o;
    o.openDevice = m == Mode::NullDevice; // the tests run with ALSOFT_DRIVERS=null
    return o;
}

inline std::string modeName(Mode m) { return m == Mode::NullDevice ? "NullDevice" : "NoDevice"; }

} // namespace engine::audio::testing
