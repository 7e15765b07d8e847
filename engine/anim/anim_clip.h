#pragma once
// AnimClip: keyframed motion of a model's parts, by name. A clip is a set of
// tracks; each track moves one transform (found by a '/'-separated path of
// child names below the animated object, "" for the object itself) through
// keys of one property: local position, local rotation (Euler degrees in the
// file, quaternions here) or local scale. Between keys values are linear
// (rotations spherical); before the first key and after the last the end
// key holds.
//
// Clips are immutable once loaded and shared by every object that plays them
// (engine/anim/clip_library.h). What happens when playback runs past the
// length is the wrap mode's business (engine/anim/clip_mixer.h).
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::anim {

enum class WrapMode {
    Loop,  // starts over at the end
    Once,  // plays to the end, then stops
    Clamp, // plays to the end, then holds the last pose while it stays playing
};

enum class TrackProperty { Position, Rotation, Scale };

struct VectorKey {
    float time = 0;
    glm::vec3 value{0.0f};
};
struct RotationKey {
    float time = 0;
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Track {
    std::string path; // child path below the animated object; "" is the object itself
    TrackProperty property = TrackProperty::Position;
    std::vector<VectorKey> vectors;   // position and scale tracks, sorted by time
    std::vector<RotationKey> rotations; // rotation tracks, sorted by time

    glm::vec3 sampleVector(float time) const;
    glm::quat sampleRotation(float time) const;
};

struct AnimClip {
    std::string name;
    float length = 0; // seconds; above 0
    WrapMode wrap = WrapMode::Loop;
    std::vector<Track> tracks;
};

} // namespace engine::anim
