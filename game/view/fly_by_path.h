#pragma once
// FlyByPath: flies its object round a closed loop for ever, at a steady
// speed, nose along the path, banking into the turns and, when the model has
// separate wing objects, flapping them. The main menu's ducks cross the
// sunset with it.
//
// Points are in the object's parent space (world space for a root object).
// The object's forward (where its model's front is) is turned along the
// direction of travel. Wings: `leftWing` is the bird's left (-X of the
// model), turned about its own Z to raise its tip; `rightWing` mirrors it.
// Their rotations at start are the rest pose the flap swings around.
// Owns: its path table (built before the first frame, again after `points`
// changes through setPoints()). Fewer than two distinct points: one log line
// and the object stays where it is.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component_type.h"
#include "kit/path/path_curve.h"

namespace game {

class FlyByPath : public engine::Component {
public:
    std::vector<glm::vec3> points;
    float speed = 4.0f;          // metres per second
    float startDistance = 0.0f;  // metres along the loop at the first frame
    float bankAngle = 25.0f;     // most roll in a turn, degrees
    float flapRate = 3.5f;       // wing beats per second
    float flapAngle = 35.0f;     // degrees above and below the rest pose
    engine::Ref<engine::GameObject> leftWing;
    engine::Ref<engine::GameObject> rightWing;

    static void describe(engine::TypeBuilder<FlyByPath>& t);
    void start() override;
    void update() override;

    void setPoints(std::vector<glm::vec3> newPoints);
    float distance() const { return distance_; }
    const kit::path::PathCurve& path() const { return path_; }

private:
    void place();

    kit::path::PathCurve path_;
    float distance_ = 0.0f;
    float flapTime_ = 0.0f;
    glm::quat leftRest_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat rightRest_{1.0f, 0.0f, 0.0f, 0.0f};
    bool started_ = false;
};

} // namespace game
