#pragma once
// Sound recipes: the data a sound designer writes (one JSON file per sound
// under content/sounds/) and the synthesizer renders into a clip.
//
// Top-level fields of a recipe file:
//   "sampleRate" 44100 | 48000            (default 44100)
//   "format"     "int16" | "float"        (default "int16"; the device buffer format)
//   "length"     seconds                  (required unless there is a "sequence")
//   "loop"       true | false             (default false; loops are rendered seamless)
//   "peak"       0..1                     (default 0.9; the rendered peak level)
//   "seed"       whole number             (default 1; all randomness derives from it)
//   "layers"     [layer...]               timed voices (see below)
//   "sequence"   {bpm, beatsPerBar, bars, humanize, instruments, tracks}
//   "effects"    [{"type": "delay"|"reverb", ...}]
// A layer is a voice plus "start", "duration" (the gate) and "repeat"
// {count, interval, pitchJitter, gainJitter, timeJitter}. A voice has
// "wave" (sine|square|saw|triangle|noise), "freq", "freqEnd", "glideTime",
// "pulseWidth", "unison" {voices, detune}, "env" {attack, decay, sustain,
// release}, "gain", "filter" {type, cutoff, cutoffEnd, q}, "formants"
// [{freq, freqEnd, q, gain}], "sweepTime", "vibrato" {rate, depth},
// "tremolo" {rate, depth}. Unknown fields are errors (they are typos).
//
// Owns: parsing and validating recipe text into plain structs.
// Callers must not: render a Recipe they built by hand without the limits the
// parser enforces (lengths, counts, frequencies below Nyquist).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth/effects.h"
#include "engine/audio/synth/sequencer.h"
#include "engine/audio/synth/voice.h"

namespace engine::audio::synth {

enum class SampleFormat { Int16, Float32 };

struct Repeat {
    int count = 1;
    double interval = 0.0;      // seconds between repeats
    double pitchJitter = 0.0;   // random pitch spread, fraction (0.05 = +-5 %)
    double gainJitter = 0.0;    // random level spread, fraction
    double timeJitter = 0.0;    // random start spread, seconds
};

struct Layer {
    VoiceParams voice;          // voice.freq is the layer's pitch (Hz)
    double start = 0.0;         // seconds
    double duration = 0.1;      // gate, seconds
    Repeat repeat;
};

struct Recipe {
    std::string name;           // the file's stem
    int sampleRate = 44100;
    SampleFormat format = SampleFormat::Int16;
    double length = 0.0;        // seconds (from the sequence when there is one)
    bool loop = false;
    double peak = 0.9;
    uint32_t seed = 1;
    std::vector<Layer> layers;
    std::optional<Sequence> sequence;
    std::vector<Effect> effects;
};

struct RecipeResult {
    std::optional<Recipe> recipe;
    std::string error;          // "<file>: <field>: <what is wrong>" when recipe is empty
    bool ok() const { return recipe.has_value(); }
};

// Parses recipe text; `file` names the source in error messages and its stem
// becomes the recipe's name.
RecipeResult parseRecipe(std::string_view text, const std::string& file);

// Reads and parses a recipe file.
RecipeResult loadRecipe(const std::filesystem::path& file);

} // namespace engine::audio::synth
