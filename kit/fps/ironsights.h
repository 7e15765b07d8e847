#pragma once
// Ironsights: raises the sights while "Zoom" is held: the camera's field of
// view eases from its own to `zoomFov`, and the player reads as zoomed (its
// crosshair hides). At time scale 0 the view holds.
//
// The gun in hand comes up with the view: its local position moves from its
// own (the hip, taken the first time it is in hand) towards `aimPosition`,
// by the share of the zoom done, so at full zoom its sights sit below the
// middle of the screen. Without that the narrower view magnifies the gun at
// the hip off the bottom-right corner of the screen. A gun put away goes back
// to its hip.
//
// It also keeps how the sights drift as the view turns: `side` (-1 left ..
// 1 right: a turn to the right leaves the sights behind, to the left) and
// `raise` (-1 .. 1: a look up leaves them low), each easing towards the
// look's turn rate over `driftTurnRate` degrees a second. The camera control
// rolls the view with `side` and writes `side` and `raise` back to 0 for a
// player standing still in third person; with it come the roll figures the
// camera reads (how fast the roll returns to level, how far strafing and
// turning tilt it). `jumpAmt` is the landing dip the camera control hands
// over (metres, negative: down); the gun's sway lays it on the weapons.
#include <map>

#include <glm/vec3.hpp>

#include "engine/core/component_type.h"

namespace engine {
class Camera;
}

namespace kit::fps {

class InputControl;
class FPSPlayer;
class SmoothMouseLook;

class Ironsights : public engine::Component {
public:
    float zoomFov = 35.0f;      // degrees, vertical
    float zoomSpeed = 10.0f;    // share of the way per second
    glm::vec3 aimPosition{0.0f, -0.085f, -0.45f}; // the gun's local position at full zoom
    engine::Ref<engine::Camera> camera; // on this object when unset
    engine::Ref<InputControl> input;    // found above this object when unset

    // ---- the camera's roll figures ----
    float rollReturnSpeed = 4.0f;     // how fast the view's roll returns to level (per second)
    float rollReturnSpeedSwim = 2.0f; // the same under water
    float sprintStrafeRoll = 2.0f;    // degrees of roll at full strafe while sprinting
    float walkStrafeRoll = 1.0f;      // ... while walking
    float lookRoll = 0.02f;           // roll per unit of `side` (x100 degrees)
    float btLookRoll = 0.005f;        // the same in slowed time (x500 by how much slower)
    float swimLookRoll = 0.04f;       // the same under water
    float driftTurnRate = 240.0f;     // degrees a second of turn for a full drift
    float driftSpeed = 6.0f;          // share of the way to the drift per second

    float normalFov = 60.0f;    // the camera's own, taken at start
    bool zoomed = false;
    float zoomShare() const;    // 0 at the camera's own view .. 1 at zoomFov
    float side = 0, raise = 0;  // the sights' drift, -1 .. 1
    float jumpAmt = 0;          // the landing dip, metres (negative: down)

    static void describe(engine::TypeBuilder<Ironsights>& t);
    void start() override;
    void update() override;

private:
    void raiseGun();
    FPSPlayer* player_ = nullptr;
    engine::Ref<engine::GameObject> raised_;        // the gun last moved
    std::map<engine::GameObject*, glm::vec3> hips_; // each gun's own local position
    void drift(float dt);
    SmoothMouseLook* look_ = nullptr;
    float lastYaw_ = 0, lastPitch_ = 0;
};

} // namespace kit::fps
