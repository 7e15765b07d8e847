#include "engine/audio/synth/envelope.h"

#include <gtest/gtest.h>

using namespace engine::audio::synth;

namespace {

const Adsr kEnv{0.1, 0.2, 0.5, 0.4};

struct Point {
    double t;
    double gate;
    double level;
};

class EnvelopeShape : public ::testing::TestWithParam<Point> {};

TEST_P(EnvelopeShape, LevelAtTime) {
    const Point p = GetParam();
    EXPECT_NEAR(envelopeAt(kEnv, p.t, p.gate), p.level, 1e-9) << "t=" << p.t << " gate=" << p.gate;
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvelopeShape,
    ::testing::Values(Point{0.0, 1.0, 0.0},            // starts silent
                      Point{0.05, 1.0, 0.5},           // linear attack
                      Point{0.1, 1.0, 1.0},            // peak at the end of the attack
                      Point{0.2, 1.0, 0.5 + 0.5 * 0.25}, // quadratic decay, half way
                      Point{0.3, 1.0, 0.5},            // sustain reached
                      Point{0.9, 1.0, 0.5},            // held
                      Point{1.0, 1.0, 0.5},            // release starts at the sustain level
                      Point{1.2, 1.0, 0.5 * 0.25},     // quadratic release, half way
                      Point{1.4, 1.0, 0.0},            // silent after the release
                      Point{5.0, 1.0, 0.0},
                      Point{-1.0, 1.0, 0.0},           // negative time is the start
                      Point{0.05, 0.05, 0.5},          // gate inside the attack: released from 0.5
                      Point{0.25, 0.05, 0.5 * 0.25}));

TEST(Envelope, SegmentsAreMonotonic) {
    double last = -1.0;
    for (int ms = 0; ms <= 100; ++ms) { // attack rises
        const double v = envelopeAt(kEnv, ms / 1000.0, 1.0);
        EXPECT_GE(v, last) << ms;
        last = v;
    }
    for (int ms = 100; ms <= 1600; ++ms) { // then only falls or holds
        const double v = envelopeAt(kEnv, ms / 1000.0, 1.0);
        EXPECT_LE(v, last + 1e-12) << ms;
        last = v;
    }
    EXPECT_DOUBLE_EQ(envelopeLength(kEnv, 1.0), 1.4);
}

TEST(Envelope, ZeroAttackAndReleaseAreInstant) {
    const Adsr e{0.0, 0.0, 1.0, 0.0};
    EXPECT_DOUBLE_EQ(envelopeAt(e, 0.0, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(envelopeAt(e, 0.49, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(envelopeAt(e, 0.5, 0.5), 0.0);
}

} // namespace
