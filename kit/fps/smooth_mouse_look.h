#pragma once
// SmoothMouseLook: turns the look pivot (the object the player's camera
// hangs under) by the InputControl's look motion: yaw about the pivot's up,
// pitch about its right, pitch kept within minimumY..maximumY. Weapons kick
// the view with recoil (recoilX yaw, recoilY pitch), which springs back at
// recoilRecovery per second. At time scale 0 the view does not move.
//
// The angles are the kit's shared language: the walker moves along the yaw
// (rotationX), the camera control reads and writes rotationX / rotationY.
// `originalRotation` is the pivot's local rotation when the component is
// created (so a view placed by setAngles before the first frame is not
// taken for the pivot's own pose); the look is laid on top of it.
//
// In third person (`thirdPerson`, set by the camera control) the angles still
// follow the input and the walker still walks along them, but the pivot is
// left to the camera control, which orbits the view. `tpIdleCamRotate` says
// the view is orbiting round an idle player: the body keeps its facing.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component_type.h"

namespace kit::fps {

class InputControl;

class SmoothMouseLook : public engine::Component {
public:
    float sensitivityX = 1.0f; // degrees per unit of look input
    float sensitivityY = 1.0f;
    float minimumY = -85.0f;
    float maximumY = 85.0f;
    float smoothSpeed = 0.0f;  // seconds to catch up with the input; 0: at once
    float recoilRecovery = 12.0f;
    engine::Ref<InputControl> input; // the player's; found above this object when unset

    // ---- state other kit parts read and write ----
    float rotationX = 0, rotationY = 0; // degrees: yaw, pitch
    float recoilX = 0, recoilY = 0;
    float horizontalDelta = 0;          // yaw change this frame
    float playerMovedTime = 0;
    bool thirdPerson = false, tpIdleCamRotate = false;
    glm::quat originalRotation{1, 0, 0, 0};
    glm::quat xQuaternion{1, 0, 0, 0}, yQuaternion{1, 0, 0, 0};

    static void describe(engine::TypeBuilder<SmoothMouseLook>& t);
    void awake() override;
    void start() override;
    void update() override;
    // Adds a kick to the view (degrees); the weapon calls it on every shot.
    void kick(float pitch, float yaw) {
        recoilY += pitch;
        recoilX += yaw;
    }
    // The yaw alone, in the pivot's parent space: where "forward" is for the walker.
    glm::quat heading() const { return originalRotation * xQuaternion; }
    // Places the view at these angles at once (a level's start, the camera control).
    void setAngles(float yaw, float pitch);
    // The pivot's local rotation for these angles (the one apply() gives it in first person).
    glm::quat rotationFor(float yaw, float pitch) const;

private:
    void apply();
    float targetX_ = 0, targetY_ = 0;
};

} // namespace kit::fps
