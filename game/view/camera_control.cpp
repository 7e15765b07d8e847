#include "game/view/camera_control.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animation.h"
#include "engine/core/smoothing.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/fps_rigidbody_walker.h"
#include "kit/fps/gun_sway.h"
#include "kit/fps/input_control.h"
#include "kit/fps/ironsights.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"
#include "kit/fps/visible_body.h"
#include "kit/fps/world_recenter.h"

namespace game {

namespace {
constexpr float kPressWindow = 0.2f;    // a release within this is a tap; held longer, the view orbits
constexpr float kForcedMoveHold = 0.75f; // after a forced move the view follows at once and the gun does not dip
constexpr float kLevelStartRoll = 32.0f; // the roll's return speed in the level's first second
constexpr float kLandingFall = 1.25f;    // a fall shorter than this (without a jump) is no landing
constexpr float kRecenterSnap = 0.1f;    // after a shift of the world the view jumps with it this long (x time scale)

// The clamp keeps a long frame from overshooting: sdt * 9 at sdt = 0.2 would be 1.8, and counts as
// 1.
float lerp(float a, float b, float f) { return a + (b - a) * std::clamp(f, 0.0f, 1.0f); }

glm::quat slerpClamped(glm::quat a, glm::quat b, float f) { return glm::slerp(a, b, std::clamp(f, 0.0f, 1.0f)); }
} // namespace

// The fields shared with the kit, as this component's own for its editor fields.
template <class M>
M CameraControl::*shared(M kit::fps::CameraView::*member) {
    return member;
}

void CameraControl::describe(engine::TypeBuilder<CameraControl>& t) {
    t.field("playerObj", &CameraControl::playerObj)
        .field("weaponObj", &CameraControl::weaponObj)
        .field("CameraYawAmt", &CameraControl::CameraYawAmt)
        .field("CameraPitchAmt", &CameraControl::CameraPitchAmt)
        .field("CameraRollAmt", &CameraControl::CameraRollAmt)
        .field("bobAngles", shared(&CameraControl::bobAngles))
        .field("dampOriginX", shared(&CameraControl::dampOriginX))
        .field("dampOriginY", shared(&CameraControl::dampOriginY))
        .field("allowThirdPerson", &CameraControl::allowThirdPerson)
        .field("camSmoothSpeed", &CameraControl::camSmoothSpeed)
        .field("lerpSpeedAmt", shared(&CameraControl::lerpSpeedAmt))
        .field("movingTime", shared(&CameraControl::movingTime))
        .field("targetPos", shared(&CameraControl::targetPos))
        .field("camPos", shared(&CameraControl::camPos))
        .field("tempLerpPos", shared(&CameraControl::tempLerpPos))
        .field("offset", &CameraControl::offset)
        .field("minZoom", &CameraControl::minZoom)
        .field("maxZoom", &CameraControl::maxZoom)
        .field("verticalMin", &CameraControl::verticalMin)
        .field("verticalMax", &CameraControl::verticalMax)
        .field("thirdPersonActive", shared(&CameraControl::thirdPersonActive))
        .field("rotating", shared(&CameraControl::rotating))
        .field("zoomDistance", shared(&CameraControl::zoomDistance))
        .field("sphereSizeTpCol", &CameraControl::sphereSizeTpCol)
        .field("rayTestPadding", &CameraControl::rayTestPadding)
        .field("currentDistance", shared(&CameraControl::currentDistance))
        .field("fpZoomHeadHeight", &CameraControl::fpZoomHeadHeight)
        .field("tpModeSwitchZoomDist", &CameraControl::tpModeSwitchZoomDist)
        .field("viewUnderwater", shared(&CameraControl::viewUnderwater))
        .field("clipMask", &CameraControl::clipMask);
}

// fmod drops whole turns and keeps the sign before the limits apply: 400 becomes 40, and limits of
// -30 and 30 then make it 30. With limits of -360 and 360 the angle is merely wrapped.
float CameraControl::ClampAngle(float angle, float min, float max) {
    return std::clamp(std::fmod(angle, 360.0f), min, max);
}

// Gives a correction to the camera's distance, not a distance: 0 when the way is clear, otherwise
// what to add to zoomDistance to stop at the obstacle. With zoomDistance 5, a hit at 2 and no
// padding, the result is -3, which leaves the camera 2 away.
float CameraControl::AdjustLineOfSight(glm::vec3 target, glm::vec3 dir) {
    engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>();
    if (!physics || !(zoomDistance > 0)) return 0;
    physics->sphereCastAll(engine::Ray{target, dir}, sphereSizeTpCol, zoomDistance, hits_,
                           static_cast<engine::LayerMask>(clipMask));
    if (hits_.empty()) return 0;
    return hits_.front().distance - zoomDistance + rayTestPadding; // the nearest comes first
}

float CameraControl::now() const { return static_cast<float>(world().time().time); }

engine::Transform* CameraControl::pivot() const { return mainCameraTransform ? mainCameraTransform->parent() : nullptr; }

// Turns look angles into a world rotation for the pivot. They are relative to the pivot's parent,
// so the parent's rotation goes on the left. Without a look component yaw is negated, because a
// positive turn about +Y goes left while a positive yaw means right.
glm::quat CameraControl::lookRotation(float yaw, float pitch) const {
    engine::Transform* p = pivot();
    const glm::quat parent = p && p->parent() ? p->parent()->rotation() : glm::quat(1, 0, 0, 0);
    const glm::quat local = MouseLookComponent ? MouseLookComponent->rotationFor(yaw, pitch)
                                               : glm::angleAxis(glm::radians(-yaw), glm::vec3(0, 1, 0)) *
                                                     glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
    return parent * local;
}

float CameraControl::yawOf(const engine::Transform& p) const {
    // The pivot's forward, flattened in its parent's space, as the look's yaw (turning right is positive).
    glm::quat local = p.rotation();
    if (p.parent()) local = glm::inverse(p.parent()->rotation()) * local;
    if (MouseLookComponent) local = glm::inverse(MouseLookComponent->originalRotation) * local;
    const glm::vec3 f = local * engine::kForward;
    // Looking straight up or down leaves no horizontal part to measure, so the last yaw stands.
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return horizontal;
    // Forward is -Z, so (0, 0, -1) gives 0 degrees and (1, 0, 0) gives 90.
    return glm::degrees(std::atan2(f.x, -f.z));
}

void CameraControl::start() {
    // The player: as given, else the player this camera hangs under.
    if (!playerObj) {
        if (kit::fps::FPSPlayer* p = gameObject().getComponentInParent<kit::fps::FPSPlayer>())
            playerObj = engine::Ref<engine::GameObject>(&p->gameObject());
    }
    myTransform = &transform();
    playerObjTransform = playerObj ? &playerObj->transform() : nullptr;
    // This object is the main camera; the look pivot is its parent.
    mainCameraTransform = &transform();
    if (engine::GameObject* player = playerObj.get()) {
        FPSPlayerComponent = player->getComponent<kit::fps::FPSPlayer>();
        FPSWalkerComponent = player->getComponent<kit::fps::FPSRigidBodyWalker>();
        InputComponent = player->getComponent<kit::fps::InputControl>();
        IronsightsComponent = player->getComponentInChildren<kit::fps::Ironsights>();
        WorldRecenterComponent = player->getComponent<kit::fps::WorldRecenter>();
    }
    if (FPSPlayerComponent && !weaponObj) weaponObj = FPSPlayerComponent->weaponObj;
    if (engine::Transform* p = transform().parent()) MouseLookComponent = p->gameObject().getComponent<kit::fps::SmoothMouseLook>();
    if (engine::GameObject* weapons = weaponObj.get()) GunSwayComponent = weapons->getComponent<kit::fps::GunSway>();
    if (FPSWalkerComponent && FPSWalkerComponent->VisibleBody)
        VisibleBodyComponent = FPSWalkerComponent->VisibleBody->getComponent<kit::fps::VisibleBody>();
    AnimationComponent = getComponent<engine::Animation>();

    currentDistance = 0;
    offsetAmt = offset;
    zoomDistance = 0;
    // The level's set-up has just put the player at its start point: a forced
    // move, so the first frames follow it at once instead of gliding there.
    levelStartTime_ = now();
    movingTime = now();
}

void CameraControl::update() {
    const engine::Time& time = world().time();
    const float t = now();
    if (time.timeScale > 0 && time.deltaTime > 0 && time.smoothDeltaTime > 0 && t > 0 && playerObjTransform &&
        mainCameraTransform) {
        const float dt = time.deltaTime, sdt = time.smoothDeltaTime;
        if (InputComponent) InputComponent->refresh();
        // 1. The camera key.
        if (allowThirdPerson) toggle(t);
        // 2. The camera animation's rates count only while it plays.
        if (!AnimationComponent || !AnimationComponent->isPlaying()) CameraYawAmt = CameraPitchAmt = CameraRollAmt = 0;
        const glm::vec3 right = playerRight();
        // 3. Where the head is heading: the player, and aside by the lean in first person.
        targetPos = playerObjTransform->position();
        if (!thirdPersonActive && FPSWalkerComponent) targetPos += right * FPSWalkerComponent->leanOffset();
        // 4. How long the smoothing takes.
        if (WorldRecenterComponent && t < WorldRecenterComponent->worldRecenterTime + time.timeScale * kRecenterSnap) {
            // The world has just been shifted under the player: follow it there at once.
            tempLerpPos = playerObjTransform->position();
        } else if (t < movingTime + kForcedMoveHold) {
            lerpSpeedAmt = 0;
        } else {
            const bool attached = FPSPlayerComponent && FPSWalkerComponent &&
                                  (FPSPlayerComponent->removePrefabRoot
                                       ? playerObjTransform->parent() == nullptr
                                       : playerObjTransform->parent() == &FPSWalkerComponent->mainObj()->transform());
            lerpSpeedAmt = engine::moveTowards(lerpSpeedAmt, attached ? camSmoothSpeed : 0.01f, dt);
        }
        // 5, 6. The smoothed anchor, and the camera's place by it.
        tempLerpPos = engine::smoothDamp(tempLerpPos, targetPos, dampVel, lerpSpeedAmt, sdt);
        camPos = thirdPersonActive ? tempLerpPos
                                   : tempLerpPos + right * dampOriginX + glm::vec3(0, dampOriginY, 0);
        // 7.
        if (!thirdPersonActive) firstPerson(t, dt);
        else thirdPerson(t, sdt, time.timeScale);
    }
    landing(t, time.timeScale > 0 ? time.deltaTime : 0.0f);
}

glm::vec3 CameraControl::playerRight() const {
    // The player's right as it faces: its body's turn and the look's yaw on it.
    glm::quat heading = playerObjTransform ? playerObjTransform->rotation() : glm::quat(1, 0, 0, 0);
    if (MouseLookComponent) heading = heading * MouseLookComponent->heading();
    return heading * glm::vec3(1, 0, 0);
}

// tpPressState marks a press as used up. From first person the press itself switches, so its
// release adds nothing. In third person a press at 10.0 s released at 10.1 s sets tpSwitching,
// which thirdPerson() carries through to first person; held past 10.2 s, it sets rotating instead.
void CameraControl::toggle(float t) {
    if (!InputComponent) return;
    if (InputComponent->toggleCameraDown) {
        tpPressTime = t;
        tpPressState = false;
        if (!thirdPersonActive) {
            // First person goes to third on the press itself.
            thirdPersonActive = true;
            tpPressState = true;
        }
    }
    if (InputComponent->toggleCameraHold) {
        if (t > tpPressTime + kPressWindow) rotating = true;
    } else {
        if (t < tpPressTime + kPressWindow && !tpPressState) {
            // A tap not used yet.
            if (!thirdPersonActive) thirdPersonActive = true;
            else if (!tpSwitching) tpSwitching = true;
        }
        rotating = false;
        // If the player was moving as the orbit ended, rotated stays set, and thirdPerson() later
        // turns the look back to the pivot's heading.
        if (idleRotating) rotated = false;
        tpPressState = true;
    }
}

void CameraControl::firstPerson(float t, float dt) {
    engine::Transform* p = pivot();
    kit::fps::SmoothMouseLook* look = MouseLookComponent;
    // F1. Third person has just ended: the look, the sway and the body as first person has them.
    if (tpState) {
        if (look) {
            look->playerMovedTime = t;
            look->setEnabled(false);
        }
        if (p) {
            // horizontal and vertical still hold the last third-person angles, so first person
            // opens facing the way the orbit was heading.
            p->setRotation(lookRotation(horizontal, vertical));
            mainCameraTransform->setRotation(p->rotation());
        }
        if (look) {
            look->setEnabled(true);
            // thirdPerson() has already added recoilY into vertical, so recoil kept here would be
            // counted twice once setAngles() takes vertical over.
            look->recoilY = look->recoilX = 0;
            look->thirdPerson = false;
            look->xQuaternion = look->yQuaternion = look->originalRotation = glm::quat(1, 0, 0, 0);
            look->setAngles(horizontal, vertical);
            look->horizontalDelta = 0;
        }
        if (GunSwayComponent) {
            GunSwayComponent->setEnabled(true);
            GunSwayComponent->localRaise = GunSwayComponent->localSide = 0;
        }
        if (VisibleBodyComponent) VisibleBodyComponent->setThirdPerson(false);
        tpState = false;
    }
    // F2. The view at the head.
    if (p) p->setPosition(camPos);
    // The camera is the pivot's child and moves with it, but the orbit may have left it a local
    // offset; setting its own position removes that.
    mainCameraTransform->setPosition(camPos);
    if (look) look->thirdPerson = false;
    // F3. How fast the roll comes back to level.
    const kit::fps::Ironsights* sights = IronsightsComponent;
    const float timeScale = world().time().timeScale;
    if (t < levelStartTime_ + 1.0f) returnSpeedAmt = kLevelStartRoll;
    else if (sights) returnSpeedAmt = viewUnderwater ? sights->rollReturnSpeedSwim : sights->rollReturnSpeed;
    // F4. How far strafing and turning roll it.
    const bool sprinting = FPSWalkerComponent && FPSWalkerComponent->sprintActive;
    if (sights) {
        if (sprinting) {
            rollAmt = sights->sprintStrafeRoll;
            // At full speed 1 - timeScale is 0, so turning adds no roll while sprinting. At a time
            // scale of 0.5 the factor is -500 times btLookRoll, twice what walking gets.
            lookRollAmt = (1 - timeScale) * -1000.0f * sights->btLookRoll;
        } else {
            rollAmt = sights->walkStrafeRoll;
            if (viewUnderwater) lookRollAmt = sights->swimLookRoll * -100.0f;
            else if (timeScale < 1) lookRollAmt = (1 - timeScale) * -500.0f * sights->btLookRoll;
            else lookRollAmt = sights->lookRoll * -100.0f;
        }
    }
    // F5. Back towards level ...
    myTransform->setLocalRotation(slerpClamped(myTransform->localRotation(), glm::quat(1, 0, 0, 0), dt * returnSpeedAmt));
    // F6. ... and tilted again by this frame's causes.
    const glm::vec3 e = mainCameraTransform->localEulerAngles();
    // The push below and the return to level share this factor. With rs at 0.1, a lean of 10
    // degrees adds 1 degree a frame while the return removes a tenth of the tilt, so they balance
    // at 10.
    const float rs = dt * returnSpeedAmt;
    const float leanRoll = FPSWalkerComponent ? FPSWalkerComponent->leanRoll() : 0.0f;
    const float inputX = FPSWalkerComponent ? FPSWalkerComponent->inputX : 0.0f;
    const float side = sights ? sights->side : 0.0f;
    // bobAngles are degrees applied as they are, while the Amt values are rates: a CameraPitchAmt
    // of 1 adds 1.25 degrees in a frame of 1/60 s.
    const float pitch = e.x - bobAngles.x + CameraPitchAmt * dt * 75.0f;
    const float yaw = e.y + bobAngles.y + CameraYawAmt * dt * 75.0f;
    // The walker's lean roll is the angle the view settles at while leaning
    // (the return to level pulls back as hard as this pushes).
    const float roll = e.z - bobAngles.z + CameraRollAmt * dt * 75.0f - leanRoll * rs - inputX * rollAmt * rs -
                       side * lookRollAmt * rs;
    tempCamAngles = engine::Transform::fromEulerDegrees({pitch, yaw, roll});
    myTransform->setLocalRotation(tempCamAngles);
}

void CameraControl::thirdPerson(float t, float sdt, float timeScale) {
    engine::Transform* p = pivot();
    kit::fps::SmoothMouseLook* look = MouseLookComponent;
    const glm::vec3 up = playerObjTransform->up();
    // T1. Third person has just begun.
    if (!tpState) {
        if (look) look->playerMovedTime = t;
        if (p) {
            if (look) look->setAngles(yawOf(*p), look->rotationY);
            camRotation = p->rotation();
        }
        currentDistance = 0;
        const bool sprinting = FPSWalkerComponent && FPSWalkerComponent->sprintActive;
        // The orbit opens close in and eases out. With tpModeSwitchZoomDist 1.2 and maxZoom 6 it
        // starts at 1.0 and heads for 3, covering 0.15 of the gap in a frame of 1/60 s.
        smoothedDistance = tpModeSwitchZoomDist - (sprinting ? 1.0f : 0.2f);
        zoomDistance = maxZoom * 0.5f;
        if (GunSwayComponent) GunSwayComponent->setEnabled(false);
        if (VisibleBodyComponent) VisibleBodyComponent->setThirdPerson(true);
        angleState = false;
        tpState = true;
    }
    // T2.
    if (weaponObj) weaponObj->transform().setRotation(mainCameraTransform->rotation());
    if (look) look->thirdPerson = true;
    // T3. The look's angles, pitch within its limits.
    if (look) {
        horizontal = look->rotationX;
        vertical = look->rotationY + look->recoilY;
    }
    vertical = ClampAngle(vertical, verticalMin, verticalMax);
    horizontal = ClampAngle(horizontal, -360.0f, 360.0f);
    // T4, T5.
    smoothedDistance = lerp(smoothedDistance, zoomDistance, sdt * 9.0f);
    targetPos2 = camPos + up * (offsetAmt.y * 1.25f);
    // T6. The orbit's turn, and which way the camera lies from the anchor (behind is +Z).
    camRotation = slerpClamped(camRotation, lookRotation(horizontal, vertical), sdt * 0.35f * 60.0f / timeScale);
    // Step T9 multiplies direction by the distance, so dividing here keeps the sideways shift
    // constant on a clear view: an offset of 0.5 at distance 4 gives -0.125, and times 4 that is
    // -0.5 again. At distance 0 the last direction is kept.
    if (smoothedDistance != 0) direction = camRotation * glm::vec3(-offsetAmt.x / smoothedDistance, 0, 1);
    // T7. How far.
    if (tpSwitching) {
        offsetAmt.x = lerp(offsetAmt.x, 0, sdt * 6.0f);
        offsetAmt.y = lerp(offsetAmt.y, fpZoomHeadHeight, sdt * 6.0f);
        zoomDistance = tpModeSwitchZoomDist;
        currentDistance = engine::smoothDamp(currentDistance, 0.0f, distanceVelocity, 0.075f, sdt);
        // The easing closes in on its target without quite reaching it, hence the margin of 0.2.
        // From 4 towards 1.2 at 60 frames a second it takes about 17 frames to get below 1.4.
        if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
            smoothedDistance = targetDistance = currentDistance = zoomDistance = 0;
            const float height = FPSWalkerComponent && FPSWalkerComponent->capsule
                                     ? FPSWalkerComponent->capsule->height
                                     : 0.0f;
            targetPos2 = camPos + up * (offsetAmt.y * (height * 0.5f));
            // The rest of this call still places the camera. firstPerson() takes over in the next
            // frame, finds tpState still set and puts the look, sway and body back.
            thirdPersonActive = false;
            tpSwitching = false;
        }
    } else {
        targetDistance = AdjustLineOfSight(targetPos2, direction);
        // Both values are corrections, negative when something is in the way. If the target drops
        // from 0 to -3, the min brings the camera to at least -2.5 at once, so little of it is
        // left to damping; the way back out is eased in full.
        currentDistance = std::min(targetDistance + 0.5f,
                                   engine::smoothDamp(currentDistance, targetDistance, distanceVelocity, 0.15f, sdt));
        offsetAmt.x = lerp(offsetAmt.x, offset.x, sdt * 6.0f);
        offsetAmt.y = lerp(offsetAmt.y, offset.y, sdt * 6.0f);
        const float scroll = InputComponent ? InputComponent->scroll : 0.0f;
        zoomDistance = std::clamp(zoomDistance - 5.0f * scroll, minZoom, maxZoom);
    }
    // T8. Following the player, or orbiting round it.
    const kit::fps::InputControl* in = InputComponent;
    // Acting means the player moves, attacks, throws or aims, and then the pivot itself turns with
    // the view. Otherwise the camera alone circles and the pivot keeps its heading. Holding the
    // camera key for an orbit overrides all of these.
    const bool acting = !rotating && ((in && (in->moveX != 0 || in->moveY != 0 || in->fireHold || in->grenadeHold)) ||
                                      (FPSPlayerComponent && FPSPlayerComponent->PlayerWeaponsComponent &&
                                       FPSPlayerComponent->PlayerWeaponsComponent->offhandThrowActive) ||
                                      (FPSPlayerComponent && FPSPlayerComponent->zoomed));
    engine::Transform* placed = mainCameraTransform;
    if (acting) {
        if (!angleState && p) {
            if (rotated) {
                // horizontal was read from the look earlier in this call, so the corrected yaw
                // counts from the next frame.
                if (look) look->setAngles(yawOf(*p), look->rotationY);
                rotated = false;
            }
            // The camera goes back onto the pivot before the pivot moves out to the orbit
            // position; an offset left from circling would otherwise come on top.
            mainCameraTransform->setPositionAndRotation(p->position(), p->rotation());
            if (VisibleBodyComponent) VisibleBodyComponent->camModeSwitchedTime = static_cast<float>(world().time().unscaledTime);
            angleState = true;
        }
        idleRotating = false;
        if (look) look->tpIdleCamRotate = false;
        if (p) {
            p->setRotation(camRotation);
            placed = p;
        }
    } else {
        if (angleState) {
            // The pivot turns first and the camera is set after it, because the pivot's turn
            // carries its child along.
            if (p) p->setRotation(mainCameraTransform->rotation());
            angleState = false;
        }
        if (rotating && in && (in->moveX != 0 || in->moveY != 0)) {
            rotated = true;
            idleRotating = false;
        } else {
            idleRotating = true;
        }
        if (look) look->tpIdleCamRotate = true;
        mainCameraTransform->setRotation(camRotation);
    }
    // T9.
    placed->setPosition(camPos + direction * (currentDistance + smoothedDistance) + up * offsetAmt.y);
    // T10.
    if (IronsightsComponent && FPSWalkerComponent && !FPSWalkerComponent->moving) {
        IronsightsComponent->side = 0;
        IronsightsComponent->raise = 0;
    }
}

// Dips the gun after a landing. landState is set once a touchdown has been noted, and the dip then
// lasts landTime: down for the first half, up for the second. With landTime 0.4 and landAmt 10,
// landValue falls to about -2 and returns to 0; gunDown is then about -0.021 at its lowest, and
// half that when zoomed.
void CameraControl::landing(float t, float dt) {
    // Taken before landStartTime can be renewed below, so the dip starts in the frame after the
    // touchdown.
    landElapsedTime = t - landStartTime;
    const bool falling = FPSWalkerComponent && (FPSWalkerComponent->fallingDistance >= kLandingFall ||
                                                FPSWalkerComponent->jumping);
    if (!falling) {
        if (!landState) {
            landStartTime = t;
            landState = true;
        }
    } else if (landState && landElapsedTime >= landTime) {
        // A jump that begins and ends within the last dip leaves landState set, so that dip is not
        // started over.
        landState = false;
    }
    if (landElapsedTime < landTime) {
        if (landElapsedTime > landTime * 0.5f) landValue += landAmt * dt;
        else landValue -= landAmt * dt;
    } else {
        // Frames of uneven length can leave the two halves slightly unequal, and the remainder is
        // dropped here.
        landValue = 0;
    }
    const bool zoomed = FPSPlayerComponent && FPSPlayerComponent->zoomed;
    gunDown = landValue / (zoomed ? 192.0f : 96.0f);
    if (IronsightsComponent) IronsightsComponent->jumpAmt = t > movingTime + kForcedMoveHold ? gunDown : 0.0f;
}

} // namespace game
