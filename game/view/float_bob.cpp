#include "game/view/float_bob.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace game {

void FloatBob::describe(engine::TypeBuilder<FloatBob>& t) {
    t.field("bobHeight", &FloatBob::bobHeight)
        .field("bobRate", &FloatBob::bobRate)
        .field("rockAngle", &FloatBob::rockAngle)
        .field("phase", &FloatBob::phase)
        .field("swimRadius", &FloatBob::swimRadius)
        .field("swimSpeed", &FloatBob::swimSpeed)
        .field("turnLeft", &FloatBob::turnLeft);
}

void FloatBob::start() {
    const engine::Transform& t = transform();
    startPosition_ = t.localPosition();
    startRotation_ = t.localRotation();
    centre_ = startPosition_;
    if (swimRadius > 0.0f) {
        // The bird's left is its -X; the circle's centre lies to the side it turns to.
        glm::vec3 left = startRotation_ * -engine::kRight;
        left.y = 0.0f;
        if (glm::length(left) > 1e-4f) centre_ = startPosition_ + glm::normalize(left) * (turnLeft ? swimRadius : -swimRadius);
    }
    place();
}

void FloatBob::update() {
    time_ += world().time().deltaTime;
    place();
}

void FloatBob::place() {
    const float t = time_ + phase;
    const float w = glm::two_pi<float>() * bobRate;
    glm::vec3 position = startPosition_;
    glm::quat turned = startRotation_;
    if (swimRadius > 0.0f && centre_ != startPosition_) {
        // Turning left is a positive turn about +Y.
        const float angle = (turnLeft ? 1.0f : -1.0f) * swimSpeed / swimRadius * time_;
        const glm::quat yaw = glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
        position = centre_ + yaw * (startPosition_ - centre_);
        turned = yaw * startRotation_;
    }
    position.y = startPosition_.y + bobHeight * std::sin(w * t);
    // The bill dips as the sine rises (a negative turn about +X lowers the front, on -Z); the roll
    // swings the right side down first.
    const float rock = glm::radians(rockAngle);
    const glm::quat pitch = glm::angleAxis(-rock * std::sin(w * t + 1.1f), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat roll = glm::angleAxis(-0.6f * rock * std::sin(0.7f * w * t + 0.4f), glm::vec3(0.0f, 0.0f, 1.0f));
    engine::Transform& tr = transform();
    tr.setLocalPosition(position);
    tr.setLocalRotation(turned * pitch * roll);
}

} // namespace game
