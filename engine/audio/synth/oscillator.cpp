/*
 * Generates waveforms one sample per call from a phase counted in cycles. next() reads the phase,
 * shapes it into the chosen wave and then advances it by frequency over sample rate, so the
 * frequency may change between calls without a jump in phase. Saw and square edges are smoothed by
 * polyBlep().
 */
#include "engine/audio/synth/oscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio::synth {

std::optional<Waveform> waveformFromName(std::string_view name) {
    if (name == "sine") return Waveform::Sine;
    if (name == "square") return Waveform::Square;
    if (name == "saw") return Waveform::Saw;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "noise") return Waveform::Noise;
    return std::nullopt;
}

std::string_view waveformName(Waveform w) {
    switch (w) {
    case Waveform::Sine: return "sine";
    case Waveform::Square: return "square";
    case Waveform::Saw: return "saw";
    case Waveform::Triangle: return "triangle";
    case Waveform::Noise: return "noise";
    }
    return "sine";
}


// Keeps the fractional part, so a start of 1.25 becomes 0.25 and -0.25 becomes 0.75.
Oscillator::Oscillator(Waveform wave, uint32_t seed, double startPhase)
    : wave_(wave), phase_(startPhase - std::floor(startPhase)), rng_(seed) {}

void Oscillator::setPulseWidth(double width) { width_ = std::clamp(width, 0.05, 0.95); }

namespace {
// polyBLEP residual: smooths the step of a discontinuity at phase 0 over one
// sample on each side.
double polyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        // Runs from -1 at the jump to 0 one step later; the other branch rises from 0 to 1 just
        // before it. A saw at phase 0 thus gives -1 + 1 = 0, the middle of its jump.
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

float Oscillator::next(double freqHz, double sampleRate) {
    // Half a cycle per sample is the highest pitch the rate can carry. A negative frequency
    // becomes 0 and holds the phase still.
    const double dt = std::clamp(freqHz / sampleRate, 0.0, 0.5);
    const double t = phase_;
    double out = 0.0;
    switch (wave_) {
    case Waveform::Sine:
        out = std::sin(2.0 * std::numbers::pi * t);
        break;
    case Waveform::Saw:
        out = 2.0 * t - 1.0;
        out -= polyBlep(t, dt);
        break;
    case Waveform::Square: {
        out = t < width_ ? 1.0 : -1.0;
        out += polyBlep(t, dt);
        // Shifts the phase so that the falling edge, at t equal to width_, lands on 0, where
        // polyBlep() expects a jump.
        double t2 = t + (1.0 - width_);
        t2 -= std::floor(t2);
        out -= polyBlep(t2, dt);
        // Keep a narrow pulse centred on zero so it carries no DC.
        out -= 2.0 * width_ - 1.0;
        // Scales the larger side back to 1: at width 0.25 the levels 1.5 and -0.5 become 1 and
        // about -0.33, and the average stays zero.
        out /= std::max(2.0 * width_, 2.0 - 2.0 * width_);
        break;
    }
    case Waveform::Triangle:
        // A triangle has corners but no jumps, so it needs no polyBlep().
        out = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
        break;
    case Waveform::Noise:
        out = rng_.bipolar();
        break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    return static_cast<float>(out);
}

} // namespace engine::audio::synth
