/*
 * Turns each frame's change of look into two sway angles, lets them decay, and writes them as a
 * turn and a slide of this object. start() must first record the rest pose and the current look.
 * apply() builds from that rest pose every time, so the offsets never add up.
 */
#include "kit/fps/gun_sway.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "kit/fps/ironsights.h"
#include "kit/fps/smooth_mouse_look.h"

namespace kit::fps {

void GunSway::describe(engine::TypeBuilder<GunSway>& t) {
    t.field("swayAmount", &GunSway::swayAmount)
        .field("maxSway", &GunSway::maxSway)
        .field("returnSpeed", &GunSway::returnSpeed)
        .field("shiftPerDegree", &GunSway::shiftPerDegree)
        .field("look", &GunSway::look)
        .field("sights", &GunSway::sights);
}

void GunSway::start() {
    if (!look) look = engine::Ref<SmoothMouseLook>(gameObject().getComponentInParent<SmoothMouseLook>());
    if (!sights) sights = engine::Ref<Ironsights>(gameObject().getComponentInParent<Ironsights>());
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    // Without this the first update would take the whole starting yaw for a turn.
    if (SmoothMouseLook* l = look.get()) {
        lastYaw_ = l->rotationX + l->recoilX;
        lastPitch_ = l->rotationY + l->recoilY;
    }
    started_ = true;
}

void GunSway::update() {
    const engine::Time& time = world().time();
    if (time.timeScale <= 0) return;
    if (SmoothMouseLook* l = look.get()) {
        // Recoil is part of what the eye sees move, so the gun lags a kick too.
        const float yaw = l->rotationX + l->recoilX, pitch = l->rotationY + l->recoilY;
        // A 4 degree turn adds 1.4 at the default 0.35; a 20 degree flick would add 7 and is held
        // at 4.
        localSide = std::clamp(localSide + (yaw - lastYaw_) * swayAmount, -maxSway, maxSway);
        localRaise = std::clamp(localRaise + (pitch - lastPitch_) * swayAmount, -maxSway, maxSway);
        lastYaw_ = yaw;
        lastPitch_ = pitch;
    }
    // Exponential decay comes out the same at any frame rate: two frames of 5 ms shrink the sway
    // as much as one of 10 ms.
    const float back = std::exp(-returnSpeed * time.deltaTime);
    localSide *= back;
    localRaise *= back;
    apply();
}

void GunSway::onDisable() {
    // Before start() the rest pose holds only its defaults, and writing those would move the
    // weapons.
    if (!started_) return;
    transform().setLocalPosition(restPosition_);
    transform().setLocalRotation(restRotation_);
}

void GunSway::apply() {
    // Look yaw turns about -Y (right is positive), pitch about +X: lagging is
    // the opposite turn in the camera's space.
    const glm::quat lag = glm::angleAxis(glm::radians(localSide), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(-localRaise), glm::vec3(1, 0, 0));
    transform().setLocalRotation(lag * restRotation_);
    const float dip = sights ? sights->jumpAmt : 0.0f;
    transform().setLocalPosition(restPosition_ + glm::vec3(-localSide, -localRaise, 0) * shiftPerDegree +
                                 glm::vec3(0, dip, 0));
}

} // namespace kit::fps
