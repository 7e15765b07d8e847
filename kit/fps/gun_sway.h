#pragma once
// GunSway: the held weapons lag a little behind the look and settle back.
// It sits on the weapons' root (the object under the camera that holds the
// guns) and lays a small turn and shift on top of that object's own local
// pose, taken at start.
//
// Each frame while the game runs, the mouse look's change of yaw and pitch
// (found above this object when `look` is unset) pushes the sway the other
// way: `localSide` (degrees, the weapons turn back towards where the view
// came from) by the yaw change times `swayAmount`, `localRaise` (degrees) by
// the pitch change times `swayAmount`; each is kept within +-`maxSway` and
// eases back to 0 at `returnSpeed` (a share per second, exponential). The
// weapons also slide sideways and up by `shiftPerDegree` metres per degree.
// At time scale 0 the weapons hold where they are. The sights' landing dip
// (Ironsights::jumpAmt, found above this object when `sights` is unset)
// lowers the weapons by as much.
//
// The camera control may zero `localSide` and `localRaise` and disable the
// component (third person); disabling puts the weapons back at their own pose.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component_type.h"

namespace kit::fps {

class Ironsights;
class SmoothMouseLook;

class GunSway : public engine::Component {
public:
    float swayAmount = 0.35f;      // degrees of sway per degree of look change
    float maxSway = 4.0f;          // degrees, either way
    float returnSpeed = 6.0f;      // per second
    float shiftPerDegree = 0.004f; // metres of slide per degree of sway
    engine::Ref<SmoothMouseLook> look; // found above this object when unset
    engine::Ref<Ironsights> sights;    // found above this object when unset

    // ---- state the camera control reads and writes ----
    float localSide = 0;  // degrees: + the weapons turn left (the look turned right)
    float localRaise = 0; // degrees: + the weapons tip down (the look went up)

    static void describe(engine::TypeBuilder<GunSway>& t);
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void apply();
    bool started_ = false;
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1, 0, 0, 0};
    float lastYaw_ = 0, lastPitch_ = 0;
};

} // namespace kit::fps
