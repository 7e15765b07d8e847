#pragma once
// Renders a parsed recipe into PCM: layers and the sequence are mixed, the
// effects applied, the DC offset removed and the level set to the recipe's
// peak. One-shots end with a short fade so they never click off; loops are
// rendered as one period of a steady state (tails and echoes of the end ring
// into the start), so the last sample leads smoothly into the first.
//
// Owns: nothing; a pure function of the recipe.
// Callers must not: render on the audio thread or in a frame (a music loop
// takes over a second); render once, on a worker, and keep the clip.
#include <atomic>

#include "engine/audio/synth/pcm.h"
#include "engine/audio/synth/recipe.h"

namespace engine::audio::synth {

// `cancel`, when given, is read between notes and effects: once it is true
// the render stops and returns no samples (a worker asked to quit).
Pcm renderRecipe(const Recipe& recipe, const std::atomic<bool>* cancel = nullptr);

} // namespace engine::audio::synth
