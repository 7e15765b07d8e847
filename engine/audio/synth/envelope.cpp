/*
 * Computes an envelope's level directly from the time, so calls may come in any order.
 */
#include "engine/audio/synth/envelope.h"

#include <algorithm>

namespace engine::audio::synth {

namespace {
// Level while the gate is held (attack, decay, sustain).
double heldLevel(const Adsr& env, double t) {
    if (t < env.attack) return env.attack > 0.0 ? t / env.attack : 1.0;
    const double d = t - env.attack;
    if (d < env.decay) {
        const double x = 1.0 - d / env.decay;
        // Halfway through a decay to 0.5 the level is 0.5 + 0.5 * 0.25 = 0.625.
        return env.sustain + (1.0 - env.sustain) * x * x;
    }
    return env.sustain;
}
} // namespace

double envelopeAt(const Adsr& env, double t, double gate) {
    t = std::max(t, 0.0);
    gate = std::max(gate, 0.0);
    if (t < gate) return heldLevel(env, t);
    // A gate of 0.05 s in a 0.1 s attack releases from 0.5, not from full level.
    const double fromLevel = heldLevel(env, gate);
    if (env.release <= 0.0) return 0.0;
    const double r = t - gate;
    if (r >= env.release) return 0.0;
    const double x = 1.0 - r / env.release;
    return fromLevel * x * x;
}

} // namespace engine::audio::synth
