#include "game/view/fly_by_path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace game {

namespace {

constexpr float kGravity = 9.81f;

// Roll, in radians, that balances the turn at distance d: the lean of a
// coordinated turn, atan(v^2 * curvature / g), signed so the bird leans into it.
float bankAt(const kit::path::PathCurve& path, float d, float speed, float maxDegrees) {
    const float ahead = 1.0f;
    glm::vec3 a = path.tangent(d - ahead), b = path.tangent(d + ahead);
    a.y = 0.0f;
    b.y = 0.0f;
    if (glm::length(a) < 1e-4f || glm::length(b) < 1e-4f) return 0.0f;
    a = glm::normalize(a);
    b = glm::normalize(b);
    // Positive turning to the left (counter-clockwise about +Y).
    const float turn = std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b));
    const float curvature = turn / (2.0f * ahead);
    const float bank = std::atan(speed * speed * curvature / kGravity);
    const float limit = glm::radians(std::max(maxDegrees, 0.0f));
    return std::clamp(bank, -limit, limit);
}

} // namespace

void FlyByPath::describe(engine::TypeBuilder<FlyByPath>& t) {
    t.field("points", &FlyByPath::points)
        .field("speed", &FlyByPath::speed)
        .field("startDistance", &FlyByPath::startDistance)
        .field("bankAngle", &FlyByPath::bankAngle)
        .field("flapRate", &FlyByPath::flapRate)
        .field("flapAngle", &FlyByPath::flapAngle)
        .field("leftWing", &FlyByPath::leftWing)
        .field("rightWing", &FlyByPath::rightWing);
}

void FlyByPath::setPoints(std::vector<glm::vec3> newPoints) {
    points = std::move(newPoints);
    if (!path_.build(points))
        engine::logLine("FlyByPath on '" + gameObject().name() + "': field points: needs two or more distinct points; "
                        "the object stays where it is");
    distance_ = startDistance;
    if (started_) place();
}

void FlyByPath::start() {
    if (leftWing) leftRest_ = leftWing->transform().localRotation();
    if (rightWing) rightRest_ = rightWing->transform().localRotation();
    started_ = true;
    setPoints(points);
}

void FlyByPath::update() {
    const float dt = world().time().deltaTime;
    if (path_.valid()) {
        distance_ = std::fmod(distance_ + speed * dt, path_.length());
        if (distance_ < 0.0f) distance_ += path_.length();
    }
    flapTime_ += dt;
    place();
}

void FlyByPath::place() {
    engine::Transform& t = transform();
    if (path_.valid()) {
        const glm::quat heading = engine::lookRotation(path_.tangent(distance_));
        // A positive roll about +Z (nose to tail) raises the right (+X) wing and lowers the left
        // (-X): the lean into a left turn.
        const float bank = bankAt(path_, distance_, speed, bankAngle);
        t.setLocalPosition(path_.position(distance_));
        t.setLocalRotation(heading * glm::angleAxis(bank, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    // Each wing turns about its own Z: a negative turn lifts a tip out on -X (the left wing's).
    const float flap = glm::radians(flapAngle) * std::sin(glm::two_pi<float>() * flapRate * flapTime_);
    if (leftWing) leftWing->transform().setLocalRotation(leftRest_ * glm::angleAxis(-flap, glm::vec3(0.0f, 0.0f, 1.0f)));
    if (rightWing)
        rightWing->transform().setLocalRotation(rightRest_ * glm::angleAxis(flap, glm::vec3(0.0f, 0.0f, 1.0f)));
}

} // namespace game
