#pragma once
// CameraControl: places and turns the player's camera every frame, in first
// or third person. It sits on the main camera ("FPS Camera"), whose parent
// carries the kit's SmoothMouseLook (the look pivot, "FPS Main"), under the
// player.
//
// First person: the camera follows the player's head with a smoothed position
// (a critically damped spring, `camSmoothSpeed` seconds), leaning moves it
// sideways, and its own roll returns to level while the lean, strafing, the
// sights' drift and the camera animation's rates tilt it.
//
// Third person: the camera orbits the player at `zoomDistance` behind the
// shoulder `offset`, turning with the look's angles (pitch kept within
// verticalMin..verticalMax); a sphere cast (`sphereSizeTpCol`, `clipMask`)
// pulls it in front of whatever lies between; "Mouse Scroll Wheel" zooms it
// within minZoom..maxZoom. While the player is idle (or the toggle is held)
// the view orbits freely around the body without turning it.
//
// "Toggle Camera": a press in first person goes to third person at once; a
// tap (released within 0.2 s) in third person zooms smoothly back into the
// head and resumes first person; held longer than 0.2 s it orbits.
//
// World recentring: for 0.1 s (times the time scale) after the player's
// WorldRecenter shifted the world, the smoothed position jumps to the player
// instead of gliding the shift's length after it.
//
// Landing: whatever the mode, a landing after a jump or a fall of 1.25 m
// dips the gun for `landTime` seconds, handed to the sights as
// Ironsights::jumpAmt (halved while zoomed).
//
// While the game is paused (time scale 0, or no frame time) the camera does
// not move; only the landing dip is worked out, with a frame time of 0.
//
// What it shares with the kit (the view's state it publishes, the head bob,
// forced moves and the water it is told of) is the kit's CameraView, which it
// inherits: the weapon, the body and the others read it from there.
//
// The kit's parts it reads and writes are found at start: the walker, the
// player, the input and the sights on the player; the mouse look on this
// object's parent; the gun sway on the player's weapons root; the visible
// body through the walker's `VisibleBody`. Missing ones are left out (no
// sway, no body, no sights) rather than refused.
//
// Angles follow this engine's Euler convention (transform.h) and the mouse
// look's: yaw `horizontal` turns right, pitch `vertical` looks up.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component_type.h"
#include "engine/physics/raycast_hit.h"
#include "kit/fps/camera_view.h"

namespace engine {
class Animation;
class Transform;
} // namespace engine

namespace kit::fps {
class FPSPlayer;
class FPSRigidBodyWalker;
class GunSway;
class InputControl;
class Ironsights;
class SmoothMouseLook;
class VisibleBody;
class WorldRecenter;
} // namespace kit::fps

namespace game {

class CameraControl : public engine::Component, public kit::fps::CameraView {
public:
    // ---- set up at start (public ones may also be given in the scene) ----
    engine::Ref<engine::GameObject> playerObj; // the player; the FPSPlayer above this object when unset
    engine::Ref<engine::GameObject> weaponObj; // the weapons' root; the player's `weaponObj`
    engine::Transform* myTransform = nullptr;
    kit::fps::FPSRigidBodyWalker* FPSWalkerComponent = nullptr;
    kit::fps::Ironsights* IronsightsComponent = nullptr;
    kit::fps::SmoothMouseLook* MouseLookComponent = nullptr;
    kit::fps::VisibleBody* VisibleBodyComponent = nullptr;
    kit::fps::FPSPlayer* FPSPlayerComponent = nullptr;
    kit::fps::InputControl* InputComponent = nullptr;
    kit::fps::GunSway* GunSwayComponent = nullptr;
    kit::fps::WorldRecenter* WorldRecenterComponent = nullptr; // the player's, if it has one
    engine::Animation* AnimationComponent = nullptr;

    // ---- the camera animation's rates, the kit's bob ----
    float CameraYawAmt = 0, CameraPitchAmt = 0, CameraRollAmt = 0; // degrees per 1/75 s while the animation plays
    glm::quat tempCamAngles{1, 0, 0, 0};
    float returnSpeedAmt = 4.0f;

    // ---- landing dip ----
    bool landState = false;
    float landStartTime = 0, landElapsedTime = 0;
    float landTime = 0.35f;
    float landAmt = 20.0f;
    float landValue = 0;
    float gunDown = 0;

    // ---- position smoothing ----
    bool allowThirdPerson = true;
    glm::vec3 dampVel{0.0f};
    float camSmoothSpeed = 0.075f;
    engine::Transform* playerObjTransform = nullptr;
    // (the follow's targetPos, camPos, tempLerpPos and lerpSpeedAmt, the view's
    // mainCameraTransform, the bob and movingTime are the kit's CameraView)
    glm::vec3 targetPos2{0.0f};
    float rollAmt = 0, lookRollAmt = 0;

    // ---- third person ----
    glm::vec2 offset{0.0f};    // shoulder: x sideways (the camera sits at -x), y up from the player's feet
    glm::vec2 offsetAmt{0.0f};
    float minZoom = 1.45f, maxZoom = 10.0f;
    float vertical = 0, horizontal = 0;
    float verticalMin = -25.0f, verticalMax = 85.0f;
    bool angleState = false;
    bool tpState = false; // (thirdPersonActive, rotating: CameraView)
    float tpPressTime = 0;
    bool tpPressState = true;
    bool idleRotating = false, rotated = false;
    float sphereSizeTpCol = 0.3f;
    float rayTestPadding = -0.5f;
    float smoothedDistance = 0, targetDistance = 0; // (zoomDistance, currentDistance: CameraView)
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::quat camRotation{1, 0, 0, 0};
    bool tpSwitching = false;
    float fpZoomHeadHeight = 1.27f;
    float tpModeSwitchZoomDist = 0.65f;
    float distanceVelocity = 0;
    int clipMask = 1; // layers that block the third-person camera

    // The remainder of angle / 360 with the sign of angle (-360..360), then clamped to min..max.
    static float ClampAngle(float angle, float min, float max);
    // The line-of-sight correction from `target` along `dir` (not normalised): 0 when
    // nothing of clipMask lies within zoomDistance, else the hit's distance -
    // zoomDistance + rayTestPadding (negative: the camera comes in).
    float AdjustLineOfSight(glm::vec3 target, glm::vec3 dir);

    static void describe(engine::TypeBuilder<CameraControl>& t);
    void start() override;
    void update() override;

private:
    float now() const;
    void toggle(float t);
    void firstPerson(float t, float dt);
    void thirdPerson(float t, float sdt, float timeScale);
    void landing(float t, float dt);
    glm::quat lookRotation(float yaw, float pitch) const; // world rotation of the look pivot at these angles
    float yawOf(const engine::Transform& pivot) const;    // the pivot's yaw in its parent's space
    glm::vec3 playerRight() const;                        // the player's right as it faces (the look's yaw)

    engine::Transform* pivot() const; // the main camera's parent, the look pivot
    float levelStartTime_ = 0;
    std::vector<engine::RaycastHit> hits_;
};

} // namespace game
