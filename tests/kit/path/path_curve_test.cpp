/*
 * Checks a smooth curve that is built through a list of points and then read by distance along it.
 * A path is closed unless build() is given false: distances outside the length wrap round on a
 * closed path and are clamped to the ends on an open one. A build() with too few distinct points
 * returns false and leaves the path not valid, yet it can still be asked for a position and built
 * again.
 */
#include "kit/path/path_curve.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace kit::path {
namespace {

std::vector<glm::vec3> square() { return {{10, 0, 0}, {0, 0, -10}, {-10, 0, 0}, {0, 0, 10}}; }

TEST(ClosedPathCurve, PassesThroughItsPointsAndWrapsAround) {
    PathCurve path;
    ASSERT_TRUE(path.build(square()));
    // Close to 2 pi r for a circle through four points; a spline through them is a little shorter or longer.
    EXPECT_NEAR(path.length(), 2 * 3.14159f * 10, 4.0f);
    for (const glm::vec3& p : square()) {
        float best = 1e9f;
        // 2000 samples over about 63 m lie some 0.03 m apart, so the nearest is within about 0.016
        // m of any place on the curve, well inside the 0.05 allowed.
        for (int i = 0; i < 2000; ++i) best = std::min(best, glm::distance(path.position(path.length() * i / 2000), p));
        EXPECT_LT(best, 0.05f);
    }
    EXPECT_LT(glm::distance(path.position(0), glm::vec3(10, 0, 0)), 1e-4f);
    for (float d : {0.0f, 3.3f, 17.0f}) {
        EXPECT_LT(glm::distance(path.position(d), path.position(d + path.length())), 1e-3f);
        EXPECT_LT(glm::distance(path.position(d), path.position(d - 2 * path.length())), 1e-3f);
    }
}

TEST(ClosedPathCurve, EqualDistancesAreEqualStepsAndTangentsFollowTheCurve) {
    PathCurve path;
    // The points are unevenly spaced on purpose: steps of equal distance must come out equally
    // long on short and long stretches alike.
    ASSERT_TRUE(path.build({{0, 0, 0}, {20, 2, 0}, {24, 0, -6}, {8, 1, -12}, {-4, 0, -3}}));
    const int steps = 400;
    const float step = path.length() / steps;
    for (int i = 0; i < steps; ++i) {
        const float d = step * static_cast<float>(i);
        const float chord = glm::distance(path.position(d), path.position(d + step));
        EXPECT_NEAR(chord, step, step * 0.02f) << "at " << d;
        const glm::vec3 t = path.tangent(d);
        EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(t, glm::normalize(path.position(d + step) - path.position(d))), 0.99f);
    }
}

TEST(ClosedPathCurve, RefusesFewerThanTwoDistinctPoints) {
    PathCurve path;
    EXPECT_FALSE(path.build({}));
    EXPECT_FALSE(path.build({{1, 2, 3}}));
    EXPECT_FALSE(path.build({{1, 2, 3}, {1, 2, 3}}));
    EXPECT_FALSE(path.valid());
    EXPECT_EQ(path.position(5), glm::vec3(1, 2, 3));
    EXPECT_TRUE(path.build({{0, 0, 0}, {4, 0, 0}})); // there and back
    EXPECT_GT(path.length(), 7.9f);
}

TEST(OpenPathCurve, StartsAndEndsOnItsEndPointsAndClampsBeyondThem) {
    PathCurve path;
    const std::vector<glm::vec3> pts = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    ASSERT_TRUE(path.build(pts, false));
    EXPECT_FALSE(path.closed());
    EXPECT_GT(path.length(), 19.0f);
    // The two legs are 20 m together; a closing segment would add about 14 m and break this bound.
    EXPECT_LT(path.length(), 24.0f) << "no closing segment back to the start";
    EXPECT_LT(glm::distance(path.position(0), pts.front()), 1e-4f);
    EXPECT_LT(glm::distance(path.position(path.length()), pts.back()), 1e-3f);
    EXPECT_LT(glm::distance(path.position(-5), pts.front()), 1e-4f) << "clamped, not wrapped";
    EXPECT_LT(glm::distance(path.position(path.length() + 5), pts.back()), 1e-3f);
    EXPECT_GT(glm::dot(path.tangent(path.length()), glm::vec3(0, 0, 1)), 0.95f) << "the end tangent is the arrival";
    EXPECT_GT(glm::dot(path.tangent(0), glm::vec3(1, 0, 0)), 0.95f);
}

} // namespace
} // namespace kit::path
