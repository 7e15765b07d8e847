#pragma once
// FPSRigidBodyWalker: moves the player's body, a capsule on a dynamic
// Rigidbody that does not turn, by the InputControl's movement: walking,
// sprinting (forward only, standing, on the ground), jumping, crouching and
// going prone (while held, if there is head room), leaning left and right
// (while held, as far as `leanCol` leaves room), falling and landing.
//
// Directions follow the look's yaw (SmoothMouseLook::heading) under the
// body's own rotation, so the level's start point decides which way is
// ahead. Velocities are set in the fixed step; a press seen in a frame is
// kept for the next fixed step, so a quick tap of Jump is never lost.
//
// Heights: the capsule is `standHeight`, `crouchHeight` or `proneHeight`
// tall; the eye (the lean object's height, eased) sits `eyeDrop` below the
// top. `leanObj` is turned by up to `leanAmt` degrees about its forward and
// moved sideways by up to `leanDistance`; `leanPos` is the current lean,
// -1 (left) .. 1 (right). Without a `leanObj` (a camera control places the
// view) the lean is only worked out: leanOffset() and leanRoll() say how far
// the head moves aside and how far the view rolls.
//
// The head's bob: while the body walks on the ground the eye dips once a
// stride (`bobStride` metres) by up to `bobUp` metres either side of its
// height and sways `bobSide` metres to one side and then the other every two
// strides; it eases in and out with the walking (`bobEase` per second) and
// grows with the speed up to the sprint's. The eye's place (its height from
// the feet, eased through crouching, with the bob) is what the walker gives
// the player's camera view (CameraView::dampOriginY, dampOriginX); the bob's
// turn (CameraView::bobAngles) stays zero: the bob moves the eye, not its
// angle. Without a camera view (a lean object places the view) there is no bob.
//
// Landing: when the body comes down after leaving the ground (a jump or a
// fall), `landings` rises by one and `lastFallDistance` holds the height it
// fell; the camera reads them for the landing dip. `dropTime` is when it
// last left the ground.
#include <glm/vec3.hpp>

#include "engine/core/component_type.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "kit/fps/camera_view.h"

namespace kit::fps {

class InputControl;
class SmoothMouseLook;

class FPSRigidBodyWalker : public engine::Component {
public:
    float walkSpeed = 4.0f, sprintSpeed = 7.0f, crouchSpeed = 2.0f, proneSpeed = 1.0f; // metres per second
    float jumpSpeed = 4.5f;                                                           // upward, metres per second
    float standHeight = 1.8f, crouchHeight = 1.2f, proneHeight = 0.6f;
    float eyeDrop = 0.15f;      // the eye below the top of the capsule
    float eyeSpeed = 8.0f;      // how fast the eye follows a change of height (per second)
    float leanAmt = 15.0f;      // degrees at full lean
    float leanDistance = 0.35f; // metres at full lean
    float leanSpeed = 4.0f;     // lean per second
    int leanCol = -1;           // layers that stop a lean (the head cannot pass into them)
    int groundMask = -1;        // layers the feet stand on (the body's own layer is left out)
    engine::Ref<engine::GameObject> leanObj;         // the pivot the camera hangs under
    engine::Ref<engine::CapsuleCollider> capsule;    // the body; found on this object when unset
    engine::Ref<InputControl> input;                 // found on this object when unset
    engine::Ref<SmoothMouseLook> look;               // found below this object when unset
    engine::Ref<engine::GameObject> VisibleBody;     // the body seen in third person (its VisibleBody)
    float bobStride = 0.9f; // metres walked per dip of the eye
    float bobUp = 0.035f;   // metres, the dip either side of the eye's height, at full speed
    float bobSide = 0.025f; // metres, the sway either side, at full speed
    float bobEase = 6.0f;   // share of the way to walking's (or standing's) bob per second

    // ---- state the rest of the kit reads ----
    bool grounded = false, moving = false, jumping = false, sprintActive = false;
    bool crouched = false, prone = false;
    float inputX = 0, inputY = 0;
    float leanPos = 0;
    float dropTime = 0;          // scaled time when the feet last left the ground
    float fallingDistance = 0;   // height lost since then (while in the air)
    float lastFallDistance = 0;  // of the last landing
    int landings = 0;
    engine::GameObject* mainObj() const { return &gameObject(); }

    static void describe(engine::TypeBuilder<FPSRigidBodyWalker>& t);
    void start() override;
    void update() override;
    void fixedUpdate() override;

    // A forced move: the body is put at `position` standing still, and the
    // player's camera view is told (CameraView::movingTime, and its follow
    // put there too) so the view jumps with it instead of gliding after it.
    void movePlayer(glm::vec3 position);

    float currentHeight() const;
    float eyeHeight() const { return eye_; }
    float bobPhase() const { return bobPhase_; } // radians: pi per stride
    float leanOffset() const { return leanPos * leanDistance; } // metres to the right
    float leanRoll() const { return leanPos * leanAmt; }        // degrees, + rolls the view to the right

private:
    bool probeGround(float& groundY) const;
    bool roomToStand(float height) const;
    void setHeight(float height);
    void lean(float dt);

    engine::Rigidbody* body_ = nullptr;
    bool jumpPending_ = false;
    float highest_ = 0;
    float eye_ = 0;
    float appliedHeight_ = 0;
    void bob(float dt);
    CameraViewLink view_;
    float bobPhase_ = 0;
    float bobAmount_ = 0; // 0 standing .. 1 at the sprint's speed
};

} // namespace kit::fps
