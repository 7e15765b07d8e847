/*
 * Turns the zoom button into an eased field of view and a raised gun, and the speed of the look
 * into a drift in `side` and `raise`. The camera's field of view is the only eased zoom state:
 * zoomShare() reads the progress back from it and raiseGun() places the gun by that, so view and
 * gun move together.
 */
#include "kit/fps/ironsights.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/scene/camera_component.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/input_control.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"
#include "kit/fps/weapon_behavior.h"

namespace kit::fps {

void Ironsights::describe(engine::TypeBuilder<Ironsights>& t) {
    t.field("zoomFov", &Ironsights::zoomFov)
        .field("zoomSpeed", &Ironsights::zoomSpeed)
        .field("aimPosition", &Ironsights::aimPosition)
        .field("camera", &Ironsights::camera)
        .field("input", &Ironsights::input)
        .field("rollReturnSpeed", &Ironsights::rollReturnSpeed)
        .field("rollReturnSpeedSwim", &Ironsights::rollReturnSpeedSwim)
        .field("sprintStrafeRoll", &Ironsights::sprintStrafeRoll)
        .field("walkStrafeRoll", &Ironsights::walkStrafeRoll)
        .field("lookRoll", &Ironsights::lookRoll)
        .field("btLookRoll", &Ironsights::btLookRoll)
        .field("swimLookRoll", &Ironsights::swimLookRoll)
        .field("driftTurnRate", &Ironsights::driftTurnRate)
        .field("driftSpeed", &Ironsights::driftSpeed);
}

void Ironsights::start() {
    if (!camera) camera = engine::Ref<engine::Camera>(getComponent<engine::Camera>());
    if (!input) input = engine::Ref<InputControl>(gameObject().getComponentInParent<InputControl>());
    player_ = gameObject().getComponentInParent<FPSPlayer>();
    look_ = gameObject().getComponentInParent<SmoothMouseLook>();
    if (look_) {
        lastYaw_ = look_->rotationX;
        lastPitch_ = look_->rotationY;
    }
    // This is the view that letting go of zoom returns to.
    if (camera) normalFov = camera->fieldOfView;
}

void Ironsights::update() {
    if (world().time().timeScale <= 0 || !input) return;
    input->refresh();
    zoomed = input->zoomHold;
    if (player_) player_->zoomed = zoomed;
    const float dt = world().time().deltaTime;
    // Runs before the camera check, so the drift works without a camera.
    drift(dt);
    if (!camera) return;
    const float want = zoomed ? zoomFov : normalFov;
    const float share = std::min(1.0f, zoomSpeed * dt);
    camera->fieldOfView += (want - camera->fieldOfView) * share;
    raiseGun();
}

float Ironsights::zoomShare() const {
    // Equal fields of view would divide by zero below, so the button alone decides.
    if (!camera || normalFov == zoomFov) return zoomed ? 1.0f : 0.0f;
    // With 60 normal and 40 zoomed, a current 50 gives 0.5.
    return std::clamp((normalFov - camera->fieldOfView) / (normalFov - zoomFov), 0.0f, 1.0f);
}

void Ironsights::raiseGun() {
    PlayerWeapons* weapons = player_ ? player_->PlayerWeaponsComponent.get() : nullptr;
    WeaponBehavior* inHand = weapons ? weapons->current() : nullptr;
    engine::GameObject* gun = inHand ? &inHand->gameObject() : nullptr;
    if (engine::GameObject* last = raised_.get(); last && last != gun) {
        // Put away while raised: back at the hip for the next time it is drawn.
        if (auto it = hips_.find(last); it != hips_.end()) last->transform().setLocalPosition(it->second);
        raised_ = nullptr;
    }
    if (!gun) return;
    // Stored only the first time a gun is seen. Reading it anew each frame would take a
    // half-raised position for the hip.
    const glm::vec3 hip = hips_.try_emplace(gun, gun->transform().localPosition()).first->second;
    const float t = zoomShare();
    gun->transform().setLocalPosition(hip + (aimPosition - hip) * t);
    raised_ = engine::Ref<engine::GameObject>(gun);
}

void Ironsights::drift(float dt) {
    // The rates below divide by dt, so a zero step is left out.
    if (!look_ || !(dt > 0)) return;
    const float yawRate = (look_->rotationX - lastYaw_) / dt, pitchRate = (look_->rotationY - lastPitch_) / dt;
    lastYaw_ = look_->rotationX;
    lastPitch_ = look_->rotationY;
    const float rate = std::max(1.0f, driftTurnRate);
    // The drift goes against the turn: with driftTurnRate at 90, yaw rising by 45 per second gives
    // -0.5. Once the look stops the target is 0 and the drift eases back.
    const float wantSide = std::clamp(-yawRate / rate, -1.0f, 1.0f);
    const float wantRaise = std::clamp(-pitchRate / rate, -1.0f, 1.0f);
    const float share = std::min(1.0f, driftSpeed * dt);
    side += (wantSide - side) * share;
    raise += (wantRaise - raise) * share;
}

} // namespace kit::fps
