/*
 * Validates orientation and volume before storing them.
 */
#include "engine/audio/listener.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine::audio {

bool Listener::setOrientation(glm::vec3 forward, glm::vec3 up) {
    const float fl = glm::length(forward);
    const float ul = glm::length(up);
    // Written as a negated test so that a NaN length is refused too.
    if (!(fl > 1e-6f) || !(ul > 1e-6f)) return false;
    const glm::vec3 f = forward / fl;
    const glm::vec3 u = up / ul;
    // For unit vectors this length is the sine of their angle, so opposite directions are refused
    // as well.
    if (glm::length(glm::cross(f, u)) < 1e-4f) return false;
    pose_.forward = f;
    pose_.up = u;
    return true;
}

void Listener::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : volume_;
}

} // namespace engine::audio
