#pragma once
// FloatBob: something afloat (a swimming duck) bobbing on small waves,
// rocking a little, and optionally paddling round a slow circle.
//
// Works in the object's parent space from the pose it has before its first
// frame. With `swimRadius` > 0 it swims at `swimSpeed` round a circle that
// starts where it was placed, heading along its forward (where its model's
// front is), turning
// left or right as `turnLeft` says. `phase` (seconds) keeps two ducks from
// bobbing in step.
// Owns: the start pose and its own clock (scaled time).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component_type.h"

namespace game {

class FloatBob : public engine::Component {
public:
    float bobHeight = 0.015f; // metres above and below the start height
    float bobRate = 0.6f;     // bobs per second
    float rockAngle = 3.0f;   // degrees of pitch (roll is a little less)
    float phase = 0.0f;       // seconds added to the clock
    float swimRadius = 0.0f;  // 0: stays in place
    float swimSpeed = 0.25f;  // metres per second along the circle
    bool turnLeft = true;

    static void describe(engine::TypeBuilder<FloatBob>& t);
    void start() override;
    void update() override;

    // Where the circle's centre lies (the start position when not swimming).
    glm::vec3 circleCentre() const { return centre_; }

private:
    void place();

    glm::vec3 startPosition_{0.0f};
    glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 centre_{0.0f};
    float time_ = 0.0f;
};

} // namespace game
