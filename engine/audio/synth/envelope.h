#pragma once
// ADSR amplitude envelope: a linear attack to full level, a decay to the
// sustain level held while the note is held (the gate), and a release to
// silence after it. Decay and release fall along a quadratic curve, which
// sounds like a natural decay while still reaching exactly zero.
//
// Owns: nothing; a pure function of time.
// Callers must not: pass negative times (they are treated as zero).
namespace engine::audio::synth {

struct Adsr {
    double attack = 0.005;   // seconds from 0 to 1
    double decay = 0.0;      // seconds from 1 to sustain
    double sustain = 1.0;    // level 0..1 while the gate is held
    double release = 0.01;   // seconds from the level at gate end to 0
};

// Envelope level at time t (seconds since note-on) for a note held `gate`
// seconds. A gate shorter than attack + decay releases from wherever the
// envelope had got to.
double envelopeAt(const Adsr& env, double t, double gate);

// Seconds until the envelope is silent for good: gate + release.
inline double envelopeLength(const Adsr& env, double gate) { return gate + env.release; }

} // namespace engine::audio::synth
