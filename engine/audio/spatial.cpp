/*
 * Computes what a voice should be given for a source and a listener: distance gain, Doppler factor
 * and direction. computeMix() is the entry point and combines the three helpers, weighting each
 * result by the spatial blend. Nothing is kept between calls.
 */
#include "engine/audio/spatial.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine::audio {

float linearRolloff(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1.0f;
    // From 1 to 5, a distance of 2 gives 1 - 1/4 = 0.75. An empty range becomes a hard step at the
    // minimum and avoids dividing by zero.
    if (distance >= maxDistance || maxDistance <= minDistance) return 0.0f;
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

float dopplerPitch(const ListenerPose& listener, glm::vec3 sourcePos, glm::vec3 sourceVel, float level,
                   float speedOfSound) {
    if (level <= 0.0f) return 1.0f;
    const glm::vec3 sl = listener.position - sourcePos; // from the source to the listener
    const float dist = glm::length(sl);
    if (dist < 1e-5f) return 1.0f;
    const glm::vec3 dir = sl / dist;
    // Speeds along the line, positive when moving towards the listener's side.
    const float limit = speedOfSound / level * 0.99f;
    // The cap holds level times speed to 0.99 of the speed of sound, so both terms of the quotient
    // stay positive.
    const float vls = std::min(glm::dot(listener.velocity, dir), limit);
    const float vss = std::min(glm::dot(sourceVel, dir), limit);
    // A source approaching a still listener at 34.33 with level 1 gives 343.3 / 308.97, about
    // 1.11. A listener moving away lowers the numerator and so the pitch.
    const float f = (speedOfSound - level * vls) / (speedOfSound - level * vss);
    return std::clamp(f, 0.1f, 10.0f);
}

glm::vec3 toListenerSpace(const ListenerPose& listener, glm::vec3 worldPos) {
    const glm::vec3 f = glm::normalize(listener.forward);
    // up need not be perpendicular to forward: the cross product drops its forward part, and u is
    // then rebuilt at right angles to both.
    const glm::vec3 r = glm::normalize(glm::cross(f, listener.up));
    const glm::vec3 u = glm::cross(r, f);
    const glm::vec3 d = worldPos - listener.position;
    return {glm::dot(d, r), glm::dot(d, u), -glm::dot(d, f)};
}

MixParams computeMix(const SpatialParams& s, const ListenerPose& listener) {
    MixParams m;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) return m;
    const float dist = glm::length(s.position - listener.position);
    m.attenuation = 1.0f + (linearRolloff(dist, s.minDistance, s.maxDistance) - 1.0f) * blend;
    m.dopplerPitch = dopplerPitch(listener, s.position, s.velocity, s.dopplerLevel * blend);
    if (dist > 1e-5f) {
        const glm::vec3 dir = toListenerSpace(listener, s.position) / dist;
        const glm::vec3 ahead{0.0f, 0.0f, -1.0f};
        const glm::vec3 mixed = ahead + (dir - ahead) * blend;
        const float len = glm::length(mixed);
        // At blend 0.5 a source straight behind cancels the ahead vector exactly; with no
        // direction left, it stays centred.
        if (len > 1e-4f) m.listenerSpace = mixed / len;
    }
    return m;
}

} // namespace engine::audio
