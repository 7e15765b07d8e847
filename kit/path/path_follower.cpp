/*
 * Steps a distance along a curve each frame and turns it into the object's local position and
 * facing. start() has setPoints() build the curve and choose the starting distance; update() then
 * advances it, applies the mode's rule at the ends and calls place(). The moving flag is set only
 * from a valid curve and cleared when a rebuild fails, so update() relies on it alone.
 */
#include "kit/path/path_follower.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
ENGINE_NAMED_ENUM_CODEC(kit::PathMode, "Loop", "PingPong", "Once")
} // namespace engine

namespace kit {

void PathFollower::describe(engine::TypeBuilder<PathFollower>& t) {
    t.field("points", &PathFollower::points)
        .field("speed", &PathFollower::speed)
        .field("mode", &PathFollower::mode)
        .field("startDistance", &PathFollower::startDistance)
        .field("playOnStart", &PathFollower::playOnStart)
        .field("faceAlongPath", &PathFollower::faceAlongPath)
        .method("Play", &PathFollower::play)
        .method("Stop", &PathFollower::stop);
}

void PathFollower::setPoints(std::vector<glm::vec3> newPoints) {
    points = std::move(newPoints);
    if (!curve_.build(points, mode == PathMode::Loop)) {
        engine::logLine("PathFollower on '" + gameObject().name() +
                        "': field points: needs two or more distinct points; the object stays where it is");
        moving_ = false;
    }
    // An open curve clamps the start to its ends: with length 10, a startDistance of 12 becomes
    // 10. A loop keeps the raw value, which update() wraps.
    distance_ = curve_.valid() && mode != PathMode::Loop ? std::fmin(std::fmax(startDistance, 0.0f), curve_.length())
                                                          : startDistance;
    direction_ = 1.0f;
    // Until start() has run, new points are stored without moving the object.
    if (started_) place();
}

void PathFollower::start() {
    started_ = true;
    setPoints(points);
    if (playOnStart) play();
}

void PathFollower::onEnable() {
    originListener_ = world().addOriginListener([this](glm::vec3 shift) {
        // Points in the parent's space moved with the parent; only a root's are the world's.
        if (transform().parent()) return;
        for (glm::vec3& p : points) p += shift;
        // A shift leaves the curve's length unchanged, so distance_ still marks the same spot.
        if (!curve_.build(points, mode == PathMode::Loop)) moving_ = false;
    });
}

void PathFollower::onDisable() { world().removeOriginListener(originListener_); }

void PathFollower::play() { moving_ = curve_.valid(); }
void PathFollower::stop() { moving_ = false; }

void PathFollower::update() {
    if (!moving_) return;
    const float length = curve_.length();
    distance_ += direction_ * speed * world().time().deltaTime;
    switch (mode) {
    case PathMode::Loop:
        distance_ = std::fmod(distance_, length);
        // fmod keeps the sign of its first argument: with length 10, -13 gives -3, then 7.
        if (distance_ < 0.0f) distance_ += length;
        break;
    case PathMode::PingPong:
        // A long frame may cross an end more than once; fold until inside.
        for (int i = 0; i < 8 && (distance_ > length || distance_ < 0.0f); ++i) {
            // With length 10, 23 folds to -3, then to 3; the two flips leave the direction as it
            // was.
            if (distance_ > length) distance_ = 2 * length - distance_;
            else distance_ = -distance_;
            direction_ = -direction_;
        }
        // Bounds whatever eight folds could not bring inside.
        distance_ = std::fmin(std::fmax(distance_, 0.0f), length);
        break;
    case PathMode::Once:
        if (distance_ >= length) {
            distance_ = length;
            moving_ = false;
        }
        break;
    }
    place();
}

void PathFollower::place() {
    if (!curve_.valid()) return;
    engine::Transform& t = transform();
    t.setLocalPosition(curve_.position(distance_));
    if (!faceAlongPath) return;
    // On the way back direction_ is -1, which turns the facing round.
    t.setLocalRotation(engine::lookRotation(curve_.tangent(distance_) * direction_));
}

void registerPathComponents(engine::ComponentRegistry& registry) { registry.add<PathFollower>("PathFollower"); }

} // namespace kit
