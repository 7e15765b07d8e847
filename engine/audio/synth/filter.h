#pragma once
// Filters that shape the synthesizer's raw waves: a two-pole (biquad,
// 12 dB per octave) low-pass, high-pass and band-pass, and a one-pole DC
// blocker for the end of a one-shot sound.
//
// Owns: one filter's coefficients and its two samples of history.
// Callers must not: share one filter between two signals (the history would
// mix them); use one per voice.
#include <optional>
#include <string_view>

namespace engine::audio::synth {

enum class FilterType { LowPass, HighPass, BandPass };

// "lowpass", "highpass", "bandpass"; nothing for anything else.
std::optional<FilterType> filterTypeFromName(std::string_view name);

class Biquad {
public:
    // Cutoff (or centre for band-pass) in Hz, clamped below Nyquist; q is
    // the resonance (0.707 is flat; a band-pass of high q is narrow).
    void set(FilterType type, double cutoffHz, double q, double sampleRate);
    float process(float x);
    void reset();

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Removes a constant offset while passing everything above a few hertz.
class DcBlocker {
public:
    explicit DcBlocker(double sampleRate, double cornerHz = 12.0);
    float process(float x);

private:
    double r_;
    double x1_ = 0, y1_ = 0;
};

} // namespace engine::audio::synth
