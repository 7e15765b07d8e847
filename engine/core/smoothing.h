#pragma once
// Easing helpers for things that follow a moving goal over frames (a camera
// trailing its player, a zoom settling):
//
//   moveTowards(current, goal, maxStep)   steps at most maxStep towards goal, never past it
//   smoothDamp(current, goal, velocity, smoothTime, dt)
//       a critically damped spring: reaches the goal in about smoothTime
//       seconds without overshooting it, for floats and 3-vectors. `velocity`
//       is the caller's state, kept between calls. A smoothTime of 0 (or
//       less) is taken as 0.0001 s, so the value all but snaps to the goal;
//       a dt of 0 leaves the value and the velocity as they are.
//
// Pure functions, no state of their own; no maximum speed.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline float moveTowards(float current, float goal, float maxStep) {
    if (std::abs(goal - current) <= maxStep) return goal;
    return current + (goal > current ? maxStep : -maxStep);
}

namespace smoothing_detail {
// The spring's decay over dt, by the usual polynomial stand-in for exp(-omega dt).
inline float decay(float omega, float dt) {
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
} // namespace smoothing_detail

inline float smoothDamp(float current, float goal, float& velocity, float smoothTime, float dt) {
    if (!(dt > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float e = smoothing_detail::decay(omega, dt);
    const float change = current - goal;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = goal + (change + temp) * e;
    // Never past the goal: a spring that would overshoot stops on it.
    if ((goal - current > 0) == (out > goal)) {
        out = goal;
        velocity = 0;
    }
    return out;
}

inline glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 goal, glm::vec3& velocity, float smoothTime, float dt) {
    if (!(dt > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float e = smoothing_detail::decay(omega, dt);
    const glm::vec3 change = current - goal;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 out = goal + (change + temp) * e;
    if (glm::dot(goal - current, out - goal) > 0) {
        out = goal;
        velocity = glm::vec3(0.0f);
    }
    return out;
}

} // namespace engine
