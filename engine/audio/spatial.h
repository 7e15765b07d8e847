#pragma once
// The arithmetic of positional sound, done by us rather than by OpenAL so
// that every source can have its own spatial blend and Doppler level and so
// the same numbers exist without an audio device: linear roll-off between a
// minimum and maximum distance, the Doppler pitch shift, and the position of
// a source as the listener hears it (right +x, up +y, ahead -z).
//
// Owns: nothing; pure functions.
// Callers must not: pass a zero-length or parallel forward/up pair as a
// listener orientation (the Listener refuses one).
#include <glm/vec3.hpp>

namespace engine::audio {

inline constexpr float kSpeedOfSound = 343.3f; // world units (metres) per second

struct ListenerPose {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, -1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 velocity{0.0f};
};

struct SpatialParams {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float spatialBlend = 0.0f; // 0 = 2D (no roll-off, no panning), 1 = fully 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float dopplerLevel = 1.0f;
};

// What a voice is given: its gain factor from distance, its pitch factor
// from Doppler, and its direction in listener space (zero = centred).
struct MixParams {
    float attenuation = 1.0f;
    float dopplerPitch = 1.0f;
    glm::vec3 listenerSpace{0.0f};
};

// 1 up to minDistance, falling linearly to 0 at maxDistance and beyond.
float linearRolloff(float distance, float minDistance, float maxDistance);

// Pitch factor heard by the listener; 1 when level is 0 or nothing moves.
float dopplerPitch(const ListenerPose& listener, glm::vec3 sourcePos, glm::vec3 sourceVel,
                   float level, float speedOfSound = kSpeedOfSound);

glm::vec3 toListenerSpace(const ListenerPose& listener, glm::vec3 worldPos);

// Blends 2D and 3D: attenuation is lerp(1, roll-off, blend), the Doppler
// level is scaled by the blend, and the direction moves from centred
// (straight ahead) to the true direction as the blend grows.
MixParams computeMix(const SpatialParams& source, const ListenerPose& listener);

} // namespace engine::audio
