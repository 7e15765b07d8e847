#include "engine/render/camera.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {
namespace {

glm::vec3 project(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 c = m * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

TEST(CameraMath, LookAtFacesTheTargetAndViewPutsItAhead) {
    Camera cam;
    lookAt(cam, {1, 2, 3}, {1, 2, -7});
    EXPECT_NEAR(glm::dot(cam.forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
    const glm::vec3 ahead = glm::vec3(cam.viewMatrix() * glm::vec4(1, 2, -7, 1));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, -10.0f, 1e-4f);
    // Straight down still gives a valid orientation.
    lookAt(cam, {0, 10, 0}, {0, 0, 0});
    EXPECT_NEAR(glm::dot(cam.forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-5f);
}

TEST(CameraMath, AViewOverrideGivesTheEyeAndForward) {
    Camera cam;
    cam.viewOverride = glm::lookAt(glm::vec3(5, 1, 0), glm::vec3(5, 1, -1), glm::vec3(0, 1, 0));
    EXPECT_NEAR(glm::distance(cam.eyePosition(), glm::vec3(5, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(cam.forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-5f);
}

TEST(CameraMath, ReflectionMatrixMirrorsAcrossThePlane) {
    // The plane y = 2: (0, 1, 0, -2).
    const glm::mat4 r = reflectionMatrix({0, 1, 0, -2});
    EXPECT_EQ(glm::vec3(r * glm::vec4(3, 5, -1, 1)), glm::vec3(3, -1, -1));
    EXPECT_EQ(glm::vec3(r * glm::vec4(0, 2, 0, 1)), glm::vec3(0, 2, 0));
    // A tilted plane through the origin: reflecting twice is the identity.
    const glm::vec3 n = glm::normalize(glm::vec3(1, 1, 0));
    const glm::mat4 t = reflectionMatrix({n, 0});
    const glm::vec4 p(0.3f, -2.0f, 4.0f, 1.0f);
    const glm::vec4 twice = t * (t * p);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(twice[i], p[i], 1e-5f);
    EXPECT_NEAR(glm::dot(glm::vec3(t * p) + glm::vec3(p), n), 0.0f, 1e-5f);
}

TEST(CameraMath, CameraSpacePlaneHoldsThePointAndNormal) {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 3, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::vec4 k = cameraSpacePlane(view, {0, 0, 0}, {0, 1, 0}, 1.0f, 0.5f);
    // The world point (2, 0.5, 1) lies on the offset plane; it must lie on k in camera space.
    const glm::vec3 onPlane = glm::vec3(view * glm::vec4(2, 0.5f, 1, 1));
    EXPECT_NEAR(glm::dot(glm::vec3(k), onPlane) + k.w, 0.0f, 1e-5f);
    const glm::vec3 above = glm::vec3(view * glm::vec4(0, 3, 0, 1));
    EXPECT_GT(glm::dot(glm::vec3(k), above) + k.w, 0.0f);
    const glm::vec4 flipped = cameraSpacePlane(view, {0, 0, 0}, {0, 1, 0}, -1.0f, 0.5f);
    EXPECT_LT(glm::dot(glm::vec3(flipped), above) + flipped.w, 0.0f);
}

TEST(CameraMath, ObliqueProjectionClipsAtThePlaneAndKeepsThePicture) {
    Camera cam;
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 2, 6), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::mat4 proj = cam.baseProjection(1.5f);
    const glm::vec4 plane = cameraSpacePlane(view, {0, 0, 0}, {0, 1, 0}, 1.0f, 0.0f);
    const glm::mat4 oblique = obliqueProjection(proj, plane);
    // A point on the plane in view lands on the near plane (NDC z = -1).
    EXPECT_NEAR(project(oblique * view, {0.5f, 0.0f, -1.0f}).z, -1.0f, 1e-4f);
    // Below the plane: clipped (z < -w); above it: inside.
    const glm::vec4 below = oblique * view * glm::vec4(0.0f, -0.5f, -1.0f, 1.0f);
    const glm::vec4 aboveIt = oblique * view * glm::vec4(0.0f, 0.5f, -1.0f, 1.0f);
    EXPECT_LT(below.z, -below.w);
    EXPECT_GT(aboveIt.z, -aboveIt.w);
    EXPECT_LT(aboveIt.z, aboveIt.w);
    // Only depth changes: x and y on screen are those of the plain projection.
    const glm::vec3 p(0.7f, 0.4f, -2.0f);
    EXPECT_NEAR(project(oblique * view, p).x, project(proj * view, p).x, 1e-5f);
    EXPECT_NEAR(project(oblique * view, p).y, project(proj * view, p).y, 1e-5f);
}

TEST(CameraMath, LayerBitsCoverThirtyTwoLayersOnly) {
    EXPECT_EQ(layerBit(0), 1u);
    EXPECT_EQ(layerBit(4), 16u);
    EXPECT_EQ(layerBit(31), 0x80000000u);
    EXPECT_EQ(layerBit(32), 0u);
    EXPECT_EQ(layerBit(-1), 0u);
}

} // namespace
} // namespace engine::render
