#pragma once
// Effects applied to a whole mixed sound: a feedback echo (delay) and a
// small room/hall reverb (parallel damped combs into series all-passes).
// They give synthesized sounds the space that makes them sound real: an
// outdoor shot's slap-back, the wash behind the dusk music.
//
// Owns: the effect parameters and, while processing, its delay lines.
// Callers must not: expect a tail longer than the buffer to survive on a
// one-shot (it is cut at the sound's length); loops get their tail wrapped
// by the recipe renderer.
#include <span>
#include <variant>

namespace engine::audio::synth {

struct DelayEffect {
    double time = 0.3;      // seconds between echoes
    double feedback = 0.3;  // 0..0.95, level of each echo relative to the last
    double mix = 0.25;      // 0..1 wet share
    double damping = 0.3;   // 0..1, how much each echo loses its highs
};

struct ReverbEffect {
    double room = 0.7;      // 0..1, longer tail as it grows
    double damping = 0.4;   // 0..1, darker tail as it grows
    double mix = 0.25;      // 0..1 wet share
};

using Effect = std::variant<DelayEffect, ReverbEffect>;

// Processes `samples` in place. Each call starts with empty delay lines.
void applyEffect(const Effect& effect, std::span<float> samples, int sampleRate);

} // namespace engine::audio::synth
