#pragma once
// The one listener: where the player's ears are, which way they face, how
// fast they move (for Doppler) and the master volume. The camera's
// component sets it each frame; changes reach playing sounds at the next
// AudioSystem::update.
//
// Owns: the listener's pose and master volume (values only).
// Callers must not: expect a refused orientation (zero or parallel
// vectors) to change anything.
#include <glm/vec3.hpp>

#include "engine/audio/spatial.h"

namespace engine::audio {

class Listener {
public:
    void setPosition(glm::vec3 position) { pose_.position = position; }
    glm::vec3 position() const { return pose_.position; }

    // Returns false, keeping the old orientation, when forward or up is zero
    // or they are parallel.
    bool setOrientation(glm::vec3 forward, glm::vec3 up);
    glm::vec3 forward() const { return pose_.forward; }
    glm::vec3 up() const { return pose_.up; }

    void setVelocity(glm::vec3 velocity) { pose_.velocity = velocity; }
    glm::vec3 velocity() const { return pose_.velocity; }

    // Master volume, 0..1 (clamped).
    void setVolume(float volume);
    float volume() const { return volume_; }

    const ListenerPose& pose() const { return pose_; }

private:
    ListenerPose pose_;
    float volume_ = 1.0f;
};

} // namespace engine::audio
