#pragma once
// PathFollower: moves its object along an authored path at a steady speed,
// from the moment its scene starts (or from play()), until stop().
//
// `points` are in the parent's space (world space for a root object); the
// curve through them is smooth (kit/path/path_curve.h). Modes: Loop runs a
// closed curve round and round; PingPong runs an open curve to its end and
// back, for ever; Once runs an open curve to its end and stays there
// (isMoving() turns false). With `faceAlongPath` the object's forward (where
// its model's front is) turns along the direction of travel.
//
// stop() freezes the object where it is (it keeps its place on the path for
// play()); disabling the component also stops the motion, since a disabled
// component gets no frames. The clock is scaled time, so a paused game
// holds every follower still.
//
// Fewer than two distinct points: one log line and the object stays put.
//
// A shift of the world's origin (World::shiftOrigin) moves a root object's
// world-space points with the world, so it carries on along the same path
// from where it was.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component_type.h"
#include "kit/path/path_curve.h"

namespace kit {

enum class PathMode { Loop = 0, PingPong = 1, Once = 2 };

} // namespace kit

namespace engine {
ENGINE_DECLARE_NAMED_ENUM(kit::PathMode);
} // namespace engine

namespace kit {

class PathFollower : public engine::Component {
public:
    std::vector<glm::vec3> points;
    float speed = 2.0f;         // metres per second
    PathMode mode = PathMode::Loop;
    float startDistance = 0.0f; // metres along the path at the start
    bool playOnStart = true;
    bool faceAlongPath = true;

    static void describe(engine::TypeBuilder<PathFollower>& t);
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    void play();
    void stop();
    bool isMoving() const { return moving_; }
    float distance() const { return distance_; }
    const path::PathCurve& curve() const { return curve_; }
    // Replaces the path; the object goes back to `startDistance` on it.
    void setPoints(std::vector<glm::vec3> newPoints);

private:
    void place();

    path::PathCurve curve_;
    float distance_ = 0.0f;
    float direction_ = 1.0f; // +1 out, -1 back (PingPong)
    bool moving_ = false;
    bool started_ = false;
    std::uint64_t originListener_ = 0;
};

// Registers PathFollower for scene files.
void registerPathComponents(engine::ComponentRegistry& registry);

} // namespace kit
