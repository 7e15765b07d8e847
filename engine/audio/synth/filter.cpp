/*
 * Filters a signal one sample at a time, each output depending on the samples before it. A Biquad
 * gets its coefficients from set() and then runs process() per sample; until set() is called, it
 * passes input through unchanged. DcBlocker fixes its single coefficient at construction.
 */
#include "engine/audio/synth/filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio::synth {

std::optional<FilterType> filterTypeFromName(std::string_view name) {
    if (name == "lowpass") return FilterType::LowPass;
    if (name == "highpass") return FilterType::HighPass;
    if (name == "bandpass") return FilterType::BandPass;
    return std::nullopt;
}

// Changes the coefficients but keeps the history, so a filter can be retuned in the middle of a
// sound; reset() clears the history.
void Biquad::set(FilterType type, double cutoffHz, double q, double sampleRate) {
    // Coefficients from the well-known "audio EQ cookbook" formulas.
    const double f = std::clamp(cutoffHz, 10.0, sampleRate * 0.49);
    // The lower bound also keeps the division by q below away from zero.
    q = std::clamp(q, 0.1, 50.0);
    const double w0 = 2.0 * std::numbers::pi * f / sampleRate;
    const double cw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
    case FilterType::LowPass:
        b0 = (1.0 - cw) / 2.0;
        b1 = 1.0 - cw;
        b2 = b0;
        break;
    case FilterType::HighPass:
        b0 = (1.0 + cw) / 2.0;
        b1 = -(1.0 + cw);
        b2 = b0;
        break;
    case FilterType::BandPass: // 0 dB at the centre
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        break;
    }
    const double a0 = 1.0 + alpha;
    // Dividing through by a0 here spares process() that division on each sample.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

float Biquad::process(float xf) {
    const double x = xf;
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older sample must be saved first, or both history slots would hold the same value.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

void Biquad::reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

DcBlocker::DcBlocker(double sampleRate, double cornerHz)
    : r_(1.0 - 2.0 * std::numbers::pi * cornerHz / sampleRate) {}

float DcBlocker::process(float xf) {
    const double x = xf;
    // For a constant input x - x1_ is zero, so the output shrinks by the factor r_ each sample and
    // the offset fades out.
    const double y = x - x1_ + r_ * y1_;
    x1_ = x;
    y1_ = y;
    return static_cast<float>(y);
}

} // namespace engine::audio::synth
