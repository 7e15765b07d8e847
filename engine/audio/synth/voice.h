#pragma once
// One synthesized voice: oscillators (optionally a detuned unison) with a
// pitch glide and vibrato, through an optional bank of band-pass formants
// and an optional swept filter, shaped by an ADSR envelope and tremolo.
// Both the one-shot layers of a recipe and the instruments of the music
// sequencer are voices.
//
// Owns: nothing beyond the parameters; rendering keeps its state on the stack.
// Callers must not: render into a buffer another thread is reading.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/synth/envelope.h"
#include "engine/audio/synth/filter.h"
#include "engine/audio/synth/oscillator.h"

namespace engine::audio::synth {

struct FilterSettings {
    FilterType type = FilterType::LowPass;
    double cutoff = 1000.0;     // Hz at the start of the voice
    double cutoffEnd = 0.0;     // Hz at the end of the sweep; 0 = no sweep
    double q = 0.707;
};

// A resonance of the "mouth": a band-pass whose centre may glide.
struct Formant {
    double freq = 1000.0;
    double freqEnd = 0.0;       // 0 = no glide
    double q = 5.0;
    double gain = 1.0;
};

struct Modulation {
    double rate = 0.0;          // Hz
    double depth = 0.0;         // vibrato: semitones; tremolo: 0..1 of the level
};

struct VoiceParams {
    Waveform wave = Waveform::Sine;
    double pulseWidth = 0.5;
    int unison = 1;             // oscillators per voice
    double detuneCents = 0.0;   // spread of the unison, +-cents
    double freq = 0.0;          // fixed pitch in Hz; 0 = the note's pitch
    double glideRatio = 1.0;    // end pitch / start pitch
    double glideTime = 0.0;     // seconds of the glide; 0 = the whole gate
    double sweepTime = 0.0;     // seconds of filter/formant sweeps; 0 = the whole voice
    Adsr env;
    double gain = 1.0;
    std::optional<FilterSettings> filter;
    std::vector<Formant> formants;
    Modulation vibrato;
    Modulation tremolo;
};

struct NoteOn {
    double freq = 440.0;        // used when the voice has no fixed pitch
    double gate = 0.1;          // seconds held
    double velocity = 1.0;      // level scale
    int64_t startFrame = 0;
    uint32_t seed = 1;
};

// Adds the voice into `out`. With `wrap`, frames past the end continue at the
// start (a loop's tail rings into its head); without, they are dropped.
// `cancel`, when given, is read every 4096 frames: once it is true the voice
// stops where it is (a long pad note takes tens of milliseconds, which a
// program quitting would otherwise wait for).
void renderVoice(const VoiceParams& voice, const NoteOn& note, std::span<float> out,
                 int sampleRate, bool wrap, const std::atomic<bool>* cancel = nullptr);

// Seconds the voice sounds for a gate: gate + release.
double voiceLength(const VoiceParams& voice, double gate);

} // namespace engine::audio::synth
