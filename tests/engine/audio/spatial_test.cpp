/*
 * Tests the spatial maths on plain values, with no audio system or clip: roll-off by distance,
 * Doppler pitch, the turn into the listener's axes, and computeMix(), which blends these between
 * 2D and 3D. In the listener's space x is right, y is up and ahead is -z.
 */
#include "engine/audio/spatial.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using namespace engine::audio;

namespace {

// A distance and the gain expected there for a minimum of 2 and a maximum of 12.
struct RollCase {
    float distance;
    float gain;
};

class LinearRolloff : public ::testing::TestWithParam<RollCase> {};

TEST_P(LinearRolloff, BetweenMinAndMax) {
    // Full gain up to 2, none from 12 on, and (12 - distance) / 10 between: 4.5 gives 0.75.
    EXPECT_FLOAT_EQ(linearRolloff(GetParam().distance, 2.0f, 12.0f), GetParam().gain) << GetParam().distance;
}

INSTANTIATE_TEST_SUITE_P(Table, LinearRolloff,
                         ::testing::Values(RollCase{0.0f, 1.0f}, RollCase{2.0f, 1.0f}, RollCase{4.5f, 0.75f},
                                           RollCase{7.0f, 0.5f}, RollCase{12.0f, 0.0f}, RollCase{100.0f, 0.0f}));

TEST(Spatial, DopplerFollowsRelativeMotion) {
    ListenerPose l;
    // Straight ahead of the default listener, so a source velocity along +z approaches.
    const glm::vec3 src{0.0f, 0.0f, -100.0f};
    EXPECT_FLOAT_EQ(dopplerPitch(l, src, {0, 0, 0}, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(dopplerPitch(l, src, {0, 0, 20}, 0.0f), 1.0f);
    // Source towards the listener: c / (c - v).
    EXPECT_NEAR(dopplerPitch(l, src, {0, 0, 20}, 1.0f), 343.3f / 323.3f, 1e-5f);
    // Listener towards the source: (c + v) / c.
    l.velocity = {0, 0, -20};
    // About 1.058, against 1.062 for a source moving at the same speed: the two formulas must not
    // be swapped.
    EXPECT_NEAR(dopplerPitch(l, src, {0, 0, 0}, 1.0f), 363.3f / 343.3f, 1e-5f);
    // Sideways motion changes nothing.
    l.velocity = {0, 0, 0};
    EXPECT_NEAR(dopplerPitch(l, src, {30, 0, 0}, 1.0f), 1.0f, 1e-6f);
    // A level of 2 doubles the effective speed.
    EXPECT_NEAR(dopplerPitch(l, src, {0, 0, 10}, 2.0f), 343.3f / 323.3f, 1e-5f);
    // Faster than sound stays finite.
    EXPECT_TRUE(std::isfinite(dopplerPitch(l, src, {0, 0, 1000}, 1.0f)));
}

TEST(Spatial, ListenerSpaceFollowsTheListenersTurn) {
    ListenerPose l;
    l.position = {10.0f, 0.0f, 0.0f};
    l.forward = {1.0f, 0.0f, 0.0f}; // facing +x
    l.up = {0.0f, 1.0f, 0.0f};
    const glm::vec3 ahead = toListenerSpace(l, {15.0f, 0.0f, 0.0f});
    // Facing +x with +y up puts the right hand on +z, so 3 along z becomes x = 3.
    const glm::vec3 right = toListenerSpace(l, {10.0f, 0.0f, 3.0f});
    const glm::vec3 above = toListenerSpace(l, {10.0f, 2.0f, 0.0f});
    EXPECT_NEAR(glm::distance(ahead, glm::vec3(0, 0, -5)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(right, glm::vec3(3, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(above, glm::vec3(0, 2, 0)), 0.0f, 1e-5f);
}

TEST(Spatial, BlendMovesFromCentredTo3D) {
    ListenerPose l;
    SpatialParams s;
    s.position = {5.0f, 0.0f, 0.0f}; // to the right
    s.minDistance = 1.0f;
    s.maxDistance = 9.0f;
    s.velocity = {-10.0f, 0.0f, 0.0f};
    s.spatialBlend = 0.0f;
    MixParams m = computeMix(s, l);
    EXPECT_FLOAT_EQ(m.attenuation, 1.0f);
    EXPECT_FLOAT_EQ(m.dopplerPitch, 1.0f);
    EXPECT_EQ(m.listenerSpace, glm::vec3(0.0f));
    s.spatialBlend = 1.0f;
    m = computeMix(s, l);
    // Distance 5 in a range of 1 to 9 gives (9 - 5) / 8 = 0.5. Half blend lies midway to 1, hence
    // 0.75 below.
    EXPECT_FLOAT_EQ(m.attenuation, 0.5f);
    EXPECT_GT(m.dopplerPitch, 1.0f);
    // A direction of length 1, not the offset of 5: distance already acts through the attenuation.
    EXPECT_NEAR(glm::distance(m.listenerSpace, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    s.spatialBlend = 0.5f;
    m = computeMix(s, l);
    EXPECT_FLOAT_EQ(m.attenuation, 0.75f);
    // The plain midpoint (0.5, 0, -0.5) would fail both strict bounds, whereas the same direction
    // at length 1, about (0.71, 0, -0.71), passes.
    EXPECT_GT(m.listenerSpace.x, 0.5f);  // towards the right...
    EXPECT_LT(m.listenerSpace.z, -0.5f); // ...but still in front
}

} // namespace
