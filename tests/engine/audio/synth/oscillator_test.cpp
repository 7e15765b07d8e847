/*
 * Generates short runs of samples and checks them by statistics: RMS, peak, mean and the number of
 * rising zero crossings. Most tests go through one helper that builds a new oscillator for each
 * run, so equal arguments start from the same state. The pulse width test drives its own
 * oscillator because it has to change a setting first.
 */
#include "engine/audio/synth/oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/synth/pcm.h"

using namespace engine::audio::synth;

namespace {

std::vector<float> run(Waveform w, double freq, int rate, double seconds, uint32_t seed = 1) {
    Oscillator osc(w, seed);
    // The fraction of a sample is cut off by the cast: 0.1 s at 44100 gives 4410 samples.
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (float& x : out) x = osc.next(freq, rate);
    return out;
}

struct ToneCase {
    double freq;
    int rate;
};

class SineFrequency : public ::testing::TestWithParam<ToneCase> {};

// A sine's pitch, counted by rising zero crossings over one second.
TEST_P(SineFrequency, MatchesByZeroCrossings) {
    const ToneCase c = GetParam();
    const auto s = run(Waveform::Sine, c.freq, c.rate, 1.0);
    const double counted = static_cast<double>(risingZeroCrossings(s));
    // One second of signal makes the count read directly as Hz. The tolerance of 1 allows for a
    // crossing that falls on either end of the run.
    EXPECT_NEAR(counted, c.freq, 1.0) << c.freq << " Hz at " << c.rate;
    const LevelStats st = measure(s);
    EXPECT_NEAR(st.peak, 1.0f, 1e-3f);
    EXPECT_NEAR(st.rms, 1.0f / std::sqrt(2.0f), 5e-3f);
    EXPECT_NEAR(st.dc, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, SineFrequency,
                         ::testing::Values(ToneCase{55.0, 44100}, ToneCase{440.0, 44100}, ToneCase{1234.0, 48000},
                                           ToneCase{5000.0, 44100}, ToneCase{9000.0, 48000}));

struct WaveCase {
    Waveform wave;
    // A square wave is always at full level, so 1. Saw and triangle spread evenly over -1 to 1,
    // which gives 1/sqrt(3), about 0.577, and evenly distributed noise has the same value.
    float rms;      // ideal RMS of the unit waveform
    float peakMax;  // band-limiting may overshoot a little
};

class Waveforms : public ::testing::TestWithParam<WaveCase> {};

TEST_P(Waveforms, LevelsAndPitchAreRight) {
    const WaveCase c = GetParam();
    const auto s = run(c.wave, 220.0, 44100, 1.0);
    const LevelStats st = measure(s);
    EXPECT_NEAR(st.rms, c.rms, 0.03f) << waveformName(c.wave);
    EXPECT_LE(st.peak, c.peakMax) << waveformName(c.wave);
    EXPECT_GE(st.peak, 0.9f) << waveformName(c.wave);
    EXPECT_NEAR(st.dc, 0.0f, 0.01f) << waveformName(c.wave);
    // Noise has no pitch, so its crossings say nothing about the 220 Hz asked for.
    if (c.wave != Waveform::Noise) {
        EXPECT_NEAR(static_cast<double>(risingZeroCrossings(s)), 220.0, 2.0) << waveformName(c.wave);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Waveforms,
                         ::testing::Values(WaveCase{Waveform::Square, 1.0f, 1.15f},
                                           WaveCase{Waveform::Saw, 0.577f, 1.15f},
                                           WaveCase{Waveform::Triangle, 0.577f, 1.0f},
                                           WaveCase{Waveform::Noise, 0.577f, 1.0f}));

TEST(Oscillator, NarrowPulseStaysCentredAndInRange) {
    Oscillator osc(Waveform::Square, 1);
    osc.setPulseWidth(0.15);
    std::vector<float> s(44100);
    for (float& x : s) x = osc.next(300.0, 44100);
    const LevelStats st = measure(s);
    // A pulse that is high for 15% of the cycle averages 0.15 - 0.85 = -0.7, so a mean near zero
    // shows the offset is taken out. Shifting alone would lift the top to 1.7, which the peak
    // limit below rules out.
    EXPECT_NEAR(st.dc, 0.0f, 0.01f);
    EXPECT_LE(st.peak, 1.15f);
}

// Aliasing shows up as energy between the harmonics; a band-limited saw at a
// high pitch keeps its waveform close to the ideal one without steps.
TEST(Oscillator, BandLimitedSawHasNoFullScaleSteps) {
    // At 3000 Hz a cycle lasts only 14.7 samples, so a tenth of a second contains about 300 resets
    // to inspect.
    const auto s = run(Waveform::Saw, 3000.0, 44100, 0.1);
    float maxStep = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    // A naive saw jumps by 2.0 at every reset.
    EXPECT_LT(maxStep, 1.6f);
}

TEST(Oscillator, NoiseIsReproducibleBySeed) {
    // The samples must match exactly, not just closely.
    EXPECT_EQ(run(Waveform::Noise, 0, 44100, 0.01, 7), run(Waveform::Noise, 0, 44100, 0.01, 7));
    EXPECT_NE(run(Waveform::Noise, 0, 44100, 0.01, 7), run(Waveform::Noise, 0, 44100, 0.01, 8));
}

TEST(Oscillator, WaveformNames) {
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle, Waveform::Noise}) {
        // A round trip through both functions, so a name changed in only one of them fails here.
        EXPECT_EQ(waveformFromName(waveformName(w)), w);
    }
    EXPECT_FALSE(waveformFromName("sinus"));
    EXPECT_FALSE(waveformFromName(""));
    EXPECT_FALSE(waveformFromName("Sine"));
}

} // namespace
