/*
 * Computes view and projection matrices from a Camera's current fields on each call, caching
 * nothing. For a planar mirror, cameraSpacePlane carries the mirror's plane into the space of a
 * view, and obliqueProjection builds from it a matrix that can serve as projectionOverride.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace engine::render {

namespace {
float sgn(float a) { return a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f); }
} // namespace

glm::mat4 Camera::viewMatrix() const {
    if (viewOverride) return *viewOverride;
    // Rotates first, then moves; the inverse maps world to camera. Unrotated at (0, 0, 5), the
    // world origin lands at (0, 0, -5), in front.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

glm::vec3 Camera::eyePosition() const {
    if (viewOverride) return glm::vec3(glm::inverse(*viewOverride)[3]);
    return position;
}

glm::vec3 Camera::forward() const {
    // Column 2 of the camera-to-world matrix is the camera's +Z in the world, hence the minus.
    if (viewOverride) return glm::normalize(-glm::vec3(glm::inverse(*viewOverride)[2]));
    return glm::normalize(rotation * glm::vec3(0.0f, 0.0f, -1.0f));
}

glm::mat4 Camera::baseProjection(float aspect) const {
    const float a = aspectOverride.value_or(aspect > 0.0f ? aspect : 1.0f);
    const float n = std::max(nearClip, 0.001f);
    // Keeps far beyond near, so the projection never divides by a zero depth range.
    const float f = std::max(farClip, n * 1.001f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, nearClip, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.1f, 179.0f)), a, n, f);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return projectionOverride ? *projectionOverride : baseProjection(aspect);
}

void lookAt(Camera& camera, const glm::vec3& eye, const glm::vec3& target) {
    camera.position = eye;
    // A leftover override would hide the new position and rotation.
    camera.viewOverride.reset();
    glm::vec3 dir = target - eye;
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Within about 2.6 degrees of vertical, +Y is nearly parallel to dir and their cross product
    // gives no stable sideways axis.
    const glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    camera.rotation = glm::quatLookAt(dir, up);
}

// With plane (0, 1, 0, -2), that is y = 2, m[1][1] is -1 and m[3][1] is 4, so y = 5 maps to -1. A
// reflection flips handedness, so triangle winding reverses.
glm::mat4 reflectionMatrix(const glm::vec4& p) {
    glm::mat4 m(0.0f); // glm is column-major: m[column][row]
    m[0][0] = 1.0f - 2.0f * p.x * p.x;
    m[1][0] = -2.0f * p.x * p.y;
    m[2][0] = -2.0f * p.x * p.z;
    m[3][0] = -2.0f * p.w * p.x;
    m[0][1] = -2.0f * p.y * p.x;
    m[1][1] = 1.0f - 2.0f * p.y * p.y;
    m[2][1] = -2.0f * p.y * p.z;
    m[3][1] = -2.0f * p.w * p.y;
    m[0][2] = -2.0f * p.z * p.x;
    m[1][2] = -2.0f * p.z * p.y;
    m[2][2] = 1.0f - 2.0f * p.z * p.z;
    m[3][2] = -2.0f * p.w * p.z;
    m[3][3] = 1.0f;
    return m;
}

glm::vec4 cameraSpacePlane(const glm::mat4& view, const glm::vec3& point, const glm::vec3& normal,
                           float sideSign, float offset) {
    const glm::vec3 q = glm::vec3(view * glm::vec4(point + normal * offset, 1.0f));
    // w = 0 keeps the view's translation out of the direction.
    const glm::vec3 m = glm::normalize(glm::vec3(view * glm::vec4(normal, 0.0f))) * sideSign;
    return {m, -glm::dot(q, m)};
}

glm::mat4 obliqueProjection(const glm::mat4& projection, const glm::vec4& plane) {
    // The far-plane corner on the plane's positive side, in camera space; a zero component picks
    // the middle of that axis.
    const glm::vec4 g = glm::inverse(projection) * glm::vec4(sgn(plane.x), sgn(plane.y), 1.0f, 1.0f);
    // Scaled so dot(e, g) is 2: clip z is then 2 - 1 = 1 at g, the far limit, and -w on the plane
    // itself, GL's near limit.
    const glm::vec4 e = plane * (2.0f / glm::dot(plane, g));
    glm::mat4 p = projection;
    // Row 2 becomes e - row 3 (rows are the second index in glm).
    for (int c = 0; c < 4; ++c) p[c][2] = e[c] - p[c][3];
    return p;
}

} // namespace engine::render
