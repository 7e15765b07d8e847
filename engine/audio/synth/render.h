#pragma once
// Renders a parsed recipe into PCM: layers and the sequence are mixed, the
// effects applied, the DC offset removed and the level set to the recipe's
// peak. One-shots end with a short fade so they never click off; loops are
// rendered as one period of a steady state (tails and echoes of the end ring
// into the start), so the last sample leads smoothly into the first.
//
// Owns: nothing; a pure function of the recipe.
// Callers must not: render on the audio thread (a music loop takes a few
// hundred milliseconds); render once and keep the clip.
#include "engine/audio/synth/pcm.h"
#include "engine/audio/synth/recipe.h"

namespace engine::audio::synth {

Pcm renderRecipe(const Recipe& recipe);

} // namespace engine::audio::synth
