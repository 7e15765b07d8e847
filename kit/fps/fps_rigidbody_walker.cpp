/*
 * Turns input into the velocity of a physics body in two rhythms. update() samples the input,
 * settles stance and capsule height, and eases the eye, lean and bob once per frame; fixedUpdate()
 * probes the ground, records takeoffs and landings, and sets the velocity. They meet in shared
 * fields: inputX, inputY, jumpPending_ and the stance go to the fixed step, while grounded, moving
 * and sprintActive come back for the lean and bob. start() has to come first, since it finds the
 * body, capsule, input and look that both use.
 */
#include "kit/fps/fps_rigidbody_walker.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "kit/fps/input_control.h"
#include "kit/fps/smooth_mouse_look.h"

namespace kit::fps {

namespace {
constexpr float kSkin = 0.08f; // how far below the capsule the feet still count as on the ground
}

void FPSRigidBodyWalker::describe(engine::TypeBuilder<FPSRigidBodyWalker>& t) {
    t.field("walkSpeed", &FPSRigidBodyWalker::walkSpeed)
        .field("sprintSpeed", &FPSRigidBodyWalker::sprintSpeed)
        .field("crouchSpeed", &FPSRigidBodyWalker::crouchSpeed)
        .field("proneSpeed", &FPSRigidBodyWalker::proneSpeed)
        .field("jumpSpeed", &FPSRigidBodyWalker::jumpSpeed)
        .field("standHeight", &FPSRigidBodyWalker::standHeight)
        .field("crouchHeight", &FPSRigidBodyWalker::crouchHeight)
        .field("proneHeight", &FPSRigidBodyWalker::proneHeight)
        .field("eyeDrop", &FPSRigidBodyWalker::eyeDrop)
        .field("eyeSpeed", &FPSRigidBodyWalker::eyeSpeed)
        .field("leanAmt", &FPSRigidBodyWalker::leanAmt)
        .field("leanDistance", &FPSRigidBodyWalker::leanDistance)
        .field("leanSpeed", &FPSRigidBodyWalker::leanSpeed)
        .field("leanCol", &FPSRigidBodyWalker::leanCol)
        .field("groundMask", &FPSRigidBodyWalker::groundMask)
        .field("leanObj", &FPSRigidBodyWalker::leanObj)
        .field("capsule", &FPSRigidBodyWalker::capsule)
        .field("input", &FPSRigidBodyWalker::input)
        .field("look", &FPSRigidBodyWalker::look)
        .field("VisibleBody", &FPSRigidBodyWalker::VisibleBody)
        .field("bobStride", &FPSRigidBodyWalker::bobStride)
        .field("bobUp", &FPSRigidBodyWalker::bobUp)
        .field("bobSide", &FPSRigidBodyWalker::bobSide)
        .field("bobEase", &FPSRigidBodyWalker::bobEase);
}

void FPSRigidBodyWalker::start() {
    body_ = getComponent<engine::Rigidbody>();
    if (!capsule) capsule = engine::Ref<engine::CapsuleCollider>(getComponent<engine::CapsuleCollider>());
    if (!input) input = engine::Ref<InputControl>(getComponent<InputControl>());
    if (!look) look = engine::Ref<SmoothMouseLook>(gameObject().getComponentInChildren<SmoothMouseLook>());
    // Without this, contacts could tip the capsule over.
    if (body_) body_->freezeRotation = true;
    setHeight(standHeight);
    // The eye starts at its goal, 1.8 - 0.15 = 1.65 with the defaults, so the view does not rise
    // when the level begins.
    eye_ = standHeight - eyeDrop;
    if (leanObj) {
        leanObj->transform().setLocalPosition({0, eye_, 0});
    }
    dropTime = static_cast<float>(world().time().time);
    view_.findForPlayerOf(*this);
    if (CameraView* v = view_.get()) v->dampOriginY = eye_;
}

float FPSRigidBodyWalker::currentHeight() const { return prone ? proneHeight : (crouched ? crouchHeight : standHeight); }

void FPSRigidBodyWalker::setHeight(float height) {
    // appliedHeight_ keeps the height asked for, not the clamped one, so the call made every frame
    // refreshes the collider only when the stance changes.
    if (!capsule || appliedHeight_ == height) return;
    appliedHeight_ = height;
    // A capsule cannot be shorter than its two round ends: with a radius of 0.4, a prone height of
    // 0.6 becomes 0.8.
    capsule->height = std::max(height, 2 * capsule->radius);
    capsule->center = {0, capsule->height * 0.5f, 0}; // the object's origin is at the feet
    capsule->refresh();
}

bool FPSRigidBodyWalker::probeGround(float& groundY) const {
    engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>();
    if (!physics) return false;
    const float radius = capsule ? capsule->radius : 0.3f;
    const glm::vec3 feet = transform().position();
    // Starting one radius above the feet lets the ray meet a floor level with the origin or
    // slightly above it. With a radius of 0.3 it is 0.38 long and ends 0.08 below the feet.
    engine::Ray ray{feet + glm::vec3(0, radius, 0), {0, -1, 0}};
    const engine::LayerMask mask = static_cast<engine::LayerMask>(groundMask) & ~engine::layerBit(gameObject().layer());
    engine::RaycastHit hit;
    if (!physics->raycast(ray, radius + kSkin, hit, mask)) return false;
    groundY = hit.point.y;
    return true;
}

bool FPSRigidBodyWalker::roomToStand(float height) const {
    engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>();
    if (!physics || !capsule) return true;
    const float radius = capsule->radius;
    // The sweep starts at the centre of the capsule's upper round end. Rising from 1.2 to 1.8 with
    // a radius of 0.3, it goes from 0.9 up to 1.5, where that centre will be when standing.
    const glm::vec3 from = transform().position() + glm::vec3(0, currentHeight() - radius, 0);
    const float up = height - currentHeight();
    if (up <= 0) return true;
    const engine::LayerMask mask = static_cast<engine::LayerMask>(groundMask) & ~engine::layerBit(gameObject().layer());
    // The slightly thinner sphere keeps a wall the body is touching from counting as a ceiling.
    return physics->sphereCastAll(engine::Ray{from, {0, 1, 0}}, radius * 0.9f, up, mask).empty();
}

void FPSRigidBodyWalker::update() {
    if (!input) return;
    input->refresh();
    // The input is already refreshed, but a jump pressed while paused is not remembered.
    if (world().time().timeScale <= 0) return;
    if (input->jumpPress) jumpPending_ = true;
    inputX = input->moveX;
    inputY = input->moveY;
    // Crouch and prone while held; getting up needs head room.
    const bool wantProne = input->proneHold, wantCrouch = input->crouchHold && !wantProne;
    // Going down needs no room test. Leaving prone tests the height it would rise to, crouching if
    // that is held and standing otherwise; when blocked, the player stays prone and the next frame
    // tries again.
    if (wantProne) prone = true, crouched = false;
    else if (prone && roomToStand(wantCrouch ? crouchHeight : standHeight)) prone = false, crouched = wantCrouch;
    else if (!prone) {
        if (wantCrouch) crouched = true;
        else if (crouched && roomToStand(standHeight)) crouched = false;
    }
    setHeight(currentHeight());
    const float dt = world().time().deltaTime;
    const float wantEye = currentHeight() - eyeDrop;
    // The cap stops a long frame from overshooting: at eyeSpeed 8, a 0.05 s frame covers 0.4 of
    // the gap, while 0.2 s would give 1.6 and is held to 1.
    eye_ += (wantEye - eye_) * std::min(1.0f, eyeSpeed * dt);
    lean(dt);
    bob(dt);
}

void FPSRigidBodyWalker::movePlayer(glm::vec3 position) {
    transform().setPosition(position);
    if (body_) body_->setVelocity(glm::vec3(0.0f));
    // Clearing the fall and restarting its peak at the new place keeps the height difference of
    // the move itself from counting as a fall.
    fallingDistance = 0;
    highest_ = position.y;
    if (CameraView* v = view_.get()) {
        v->movingTime = static_cast<float>(world().time().time);
        v->targetPos = v->tempLerpPos = position;
    }
}

void FPSRigidBodyWalker::bob(float dt) {
    CameraView* v = view_.get();
    if (!v) return;
    glm::vec3 velocity = body_ ? body_->velocity() : glm::vec3(0.0f);
    const float speed = grounded ? glm::length(glm::vec2(velocity.x, velocity.z)) : 0.0f;
    // Walking at 4 with a sprint speed of 7 aims for about 0.57 of the full bob.
    const float want = moving ? std::min(1.0f, speed / std::max(sprintSpeed, 0.1f)) : 0.0f;
    bobAmount_ += (want - bobAmount_) * std::min(1.0f, bobEase * dt);
    if (bobAmount_ < 1e-4f) bobAmount_ = 0;
    // One stride adds pi, so the wrap at 2 pi comes after two strides, where both the dip and the
    // sway repeat and no jump shows. Standing still leaves the phase where it is.
    bobPhase_ = std::fmod(bobPhase_ + speed * dt / std::max(bobStride, 0.05f) * glm::pi<float>(), 2 * glm::pi<float>());
    v->dampOriginY = eye_ - bobUp * bobAmount_ * std::cos(2 * bobPhase_);
    v->dampOriginX = bobSide * bobAmount_ * std::sin(bobPhase_);
}

void FPSRigidBodyWalker::lean(float dt) {
    float want = 0;
    // Holding both lean keys cancels out and brings the head back upright.
    if (input->leanLeftHold && !input->leanRightHold) want = -1;
    if (input->leanRightHold && !input->leanLeftHold) want = 1;
    if (want != 0 && sprintActive) want = 0; // no leaning on the run
    // The head stops at whatever `leanCol` puts beside it.
    if (want != 0 && leanCol != 0) {
        if (engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>()) {
            const glm::quat heading = transform().rotation() * (look ? look->heading() : glm::quat(1, 0, 0, 0));
            const glm::vec3 side = heading * glm::vec3(want, 0, 0);
            const glm::vec3 head = transform().position() + glm::vec3(0, eye_, 0);
            const engine::LayerMask mask = static_cast<engine::LayerMask>(leanCol) & ~engine::layerBit(gameObject().layer());
            engine::RaycastHit hit;
            // The extra 0.2 m is clearance for the head: a wall 0.375 m away gives (0.375 - 0.2) /
            // 0.35, half a lean. The ray starts above the feet, not at the leaned head, so the
            // limit does not shift as the lean progresses.
            if (physics->raycast(engine::Ray{head, side}, leanDistance + 0.2f, hit, mask))
                want *= std::clamp((hit.distance - 0.2f) / leanDistance, 0.0f, 1.0f);
        }
    }
    const float step = leanSpeed * dt;
    // Moves at a constant rate and stops exactly at the goal; at leanSpeed 4 a full lean takes a
    // quarter of a second.
    leanPos = leanPos < want ? std::min(want, leanPos + step) : std::max(want, leanPos - step);
    if (!leanObj) return;
    engine::Transform& t = leanObj->transform();
    t.setLocalPosition({leanPos * leanDistance, eye_, 0});
    // Leaning right rolls the view clockwise: a negative turn about the view's forward (-Z), i.e. about +Z.
    t.setLocalRotation(glm::angleAxis(glm::radians(-leanPos * leanAmt), glm::vec3(0, 0, 1)));
}

void FPSRigidBodyWalker::fixedUpdate() {
    if (!body_) return;
    const float now = static_cast<float>(world().time().fixedTime);
    float groundY = 0;
    const bool wasGrounded = grounded;
    grounded = probeGround(groundY);
    const float y = transform().position().y;
    if (wasGrounded && !grounded) {
        dropTime = now;
        highest_ = y;
    }
    if (!grounded) {
        // A fall is measured from the highest point reached, not from the takeoff: jumping 1 m up
        // off a 2 m ledge counts as about 3 m.
        highest_ = std::max(highest_, y);
        fallingDistance = highest_ - y;
    } else if (!wasGrounded) {
        // Saved before the reset below. Since grounded starts false, the first contact after the
        // start counts as a landing too.
        lastFallDistance = fallingDistance;
        fallingDistance = 0;
        jumping = false;
        ++landings;
    }
    glm::vec2 wish(inputX, inputY);
    // Only longer input is shortened: a diagonal of (1, 1) becomes about (0.71, 0.71), while a
    // half-pushed stick keeps its slower pace.
    if (glm::length(wish) > 1.0f) wish = glm::normalize(wish);
    moving = grounded && glm::length(wish) > 0.1f;
    sprintActive = input && input->sprintHold && grounded && inputY > 0.1f && !crouched && !prone;
    const float speed = prone ? proneSpeed : crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
    const glm::quat heading = transform().rotation() * (look ? look->heading() : glm::quat(1, 0, 0, 0));
    const glm::vec3 forward = heading * engine::kForward, right = heading * engine::kRight;
    glm::vec3 flatForward(forward.x, 0, forward.z), flatRight(right.x, 0, right.z);
    // Normalizing a vector of zero length would put NaN into the velocity.
    if (glm::length(flatForward) > 1e-4f) flatForward = glm::normalize(flatForward);
    if (glm::length(flatRight) > 1e-4f) flatRight = glm::normalize(flatRight);
    glm::vec3 v = body_->velocity();
    const glm::vec3 horizontal = (flatRight * wish.x + flatForward * wish.y) * speed;
    if (grounded) {
        // Set outright, so the body stops as soon as the input does; v.y is left to the physics.
        v.x = horizontal.x;
        v.z = horizontal.z;
    } else {
        // Some steering in the air, no more speed than on the ground.
        v.x += (horizontal.x - v.x) * 0.05f;
        // Closes 5% of the gap per fixed step: with no input, 4 m/s becomes 3.8, then 3.61.
        v.z += (horizontal.z - v.z) * 0.05f;
    }
    if (jumpPending_ && grounded && !prone) {
        v.y = jumpSpeed;
        jumping = true;
        grounded = false;
        // With grounded cleared here, the next step sees no change from ground to air, so the
        // takeoff's time and height are recorded now.
        dropTime = now;
        highest_ = y;
    }
    // Dropped even when no jump happened, so a press in mid-air does not fire on landing.
    jumpPending_ = false;
    body_->setVelocity(v);
}

} // namespace kit::fps
