/*
 * Feeds generated sines through the filters and judges them by the level that comes out, not by
 * their coefficients. The response table and the clamp test share one helper that sets up a fresh
 * filter, runs it until it has settled and returns a gain, where 1 means unchanged. The DC blocker
 * is measured the same way, on a tone with an offset. The name lookup is checked last.
 */
#include "engine/audio/synth/filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/synth/pcm.h"
#include "../audio_test_util.h"

using namespace engine::audio::synth;

namespace {

using engine::audio::testing::kRate;

// RMS gain of the filter on a steady sine, after it has settled.
float gainAt(FilterType type, double cutoff, double q, double freq) {
    Biquad f;
    f.set(type, cutoff, q, kRate);
    std::vector<float> out;
    for (int i = 0; i < kRate / 2; ++i) {
        const float x = static_cast<float>(std::sin(2.0 * std::numbers::pi * freq * i / kRate));
        const float y = f.process(x);
        // The first tenth of a second is dropped, because the filter starts from rest and its
        // transient would distort the RMS.
        if (i > kRate / 10) out.push_back(y);
    }
    // A full-scale sine has an RMS of about 0.707, so the division turns level into gain: an
    // output RMS of 0.5 gives 0.707, which is -3 dB.
    return measure(out).rms / (1.0f / std::sqrt(2.0f));
}

struct FilterCase {
    FilterType type;
    double cutoff;
    double q;
    double freq;
    float minGain;
    float maxGain;
};

class FilterResponse : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterResponse, GainAtFrequency) {
    const FilterCase c = GetParam();
    const float g = gainAt(c.type, c.cutoff, c.q, c.freq);
    EXPECT_GE(g, c.minGain) << "cutoff " << c.cutoff << " freq " << c.freq;
    EXPECT_LE(g, c.maxGain) << "cutoff " << c.cutoff << " freq " << c.freq;
}

// Two poles fall 12 dB per octave: three octaves past the cutoff is about -36 dB.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterResponse,
    ::testing::Values(FilterCase{FilterType::LowPass, 1000, 0.707, 100, 0.97f, 1.02f},
                      FilterCase{FilterType::LowPass, 1000, 0.707, 1000, 0.65f, 0.76f},  // -3 dB at the cutoff
                      FilterCase{FilterType::LowPass, 1000, 0.707, 8000, 0.0f, 0.025f},
                      FilterCase{FilterType::HighPass, 1000, 0.707, 8000, 0.97f, 1.02f},
                      FilterCase{FilterType::HighPass, 1000, 0.707, 125, 0.0f, 0.025f},
                      FilterCase{FilterType::BandPass, 2000, 5.0, 2000, 0.95f, 1.02f},
                      FilterCase{FilterType::BandPass, 2000, 5.0, 500, 0.0f, 0.1f},
                      FilterCase{FilterType::BandPass, 2000, 5.0, 8000, 0.0f, 0.1f}));

TEST(Filter, CutoffAboveNyquistIsClampedNotUnstable) {
    // The cutoff is far beyond half the sample rate, yet a 440 Hz tone must still pass at about
    // full level. An unstable filter would run off to infinity or NaN.
    const float g = gainAt(FilterType::LowPass, 1e9, 0.707, 440);
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_NEAR(g, 1.0f, 0.05f);
}

TEST(Filter, DcBlockerRemovesOffsetKeepsTone) {
    DcBlocker dc(kRate);
    std::vector<float> out;
    for (int i = 0; i < kRate; ++i) {
        const float x = 0.5f + 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 200.0 * i / kRate));
        const float y = dc.process(x);
        // Only the second half is kept, so the blocker has had time to settle. It holds about 100
        // whole cycles of 200 Hz, whose mean is near zero, so any DC measured is leftover offset.
        if (i > kRate / 2) out.push_back(y);
    }
    const LevelStats st = measure(out);
    EXPECT_NEAR(st.dc, 0.0f, 0.005f);
    EXPECT_NEAR(st.rms, 0.3f / std::sqrt(2.0f), 0.01f);
}

TEST(Filter, Names) {
    EXPECT_EQ(filterTypeFromName("lowpass"), FilterType::LowPass);
    EXPECT_EQ(filterTypeFromName("highpass"), FilterType::HighPass);
    EXPECT_EQ(filterTypeFromName("bandpass"), FilterType::BandPass);
    EXPECT_FALSE(filterTypeFromName("notch"));
}

} // namespace
