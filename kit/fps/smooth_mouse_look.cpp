/*
 * Turns look input into the pivot's rotation in two stages: input moves the target angles, then
 * the current angles follow, at once or eased. Recoil is kept apart and added only when apply()
 * builds the quaternions, so it fades without shifting the player's own angles.
 */
#include "kit/fps/smooth_mouse_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "kit/fps/input_control.h"

namespace kit::fps {

void SmoothMouseLook::describe(engine::TypeBuilder<SmoothMouseLook>& t) {
    t.field("sensitivityX", &SmoothMouseLook::sensitivityX)
        .field("sensitivityY", &SmoothMouseLook::sensitivityY)
        .field("minimumY", &SmoothMouseLook::minimumY)
        .field("maximumY", &SmoothMouseLook::maximumY)
        .field("smoothSpeed", &SmoothMouseLook::smoothSpeed)
        .field("recoilRecovery", &SmoothMouseLook::recoilRecovery)
        .field("input", &SmoothMouseLook::input);
}

void SmoothMouseLook::awake() { originalRotation = transform().localRotation(); }

void SmoothMouseLook::start() {
    if (!input) input = engine::Ref<InputControl>(gameObject().getComponentInParent<InputControl>());
    // The targets begin at angles already set; from 0, the first update would pull the view away
    // from them.
    targetX_ = rotationX;
    targetY_ = rotationY;
    apply();
}

void SmoothMouseLook::setAngles(float yaw, float pitch) {
    rotationX = targetX_ = yaw;
    rotationY = targetY_ = std::clamp(pitch, minimumY, maximumY);
    apply();
}

void SmoothMouseLook::update() {
    const engine::Time& time = world().time();
    if (time.timeScale <= 0) return;
    const float dt = time.deltaTime;
    if (input) {
        input->refresh();
        targetX_ += input->lookX * sensitivityX;
        // The target itself is limited, so motion past the limit is not stored: at 80, an input of
        // 20 stops at 85, and moving back takes effect at once.
        targetY_ = std::clamp(targetY_ + input->lookY * sensitivityY, minimumY, maximumY);
    }
    const float before = rotationX;
    if (smoothSpeed > 0 && dt > 0) {
        // With smoothSpeed 0.1 and a 0.02 s frame, a fifth of the gap closes: from 0 towards 10
        // gives 2, then 3.6. The cap at 1 keeps a long frame from overshooting.
        const float share = std::min(1.0f, dt / smoothSpeed);
        rotationX += (targetX_ - rotationX) * share;
        rotationY += (targetY_ - rotationY) * share;
    } else {
        rotationX = targetX_;
        rotationY = targetY_;
    }
    horizontalDelta = rotationX - before;
    // Recoil springs back towards rest.
    const float back = std::exp(-recoilRecovery * dt);
    recoilX *= back;
    recoilY *= back;
    apply();
}

glm::quat SmoothMouseLook::rotationFor(float yaw, float pitch) const {
    // Mouse right (positive) turns right: a negative turn about +Y; looking up is a positive turn about +X.
    return originalRotation * glm::angleAxis(glm::radians(-yaw), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
}

void SmoothMouseLook::apply() {
    // The limits hold for the sum: pitch 84 with 3 of recoil shows 85.
    const float pitch = std::clamp(rotationY + recoilY, minimumY, maximumY);
    xQuaternion = glm::angleAxis(glm::radians(-(rotationX + recoilX)), glm::vec3(0, 1, 0));
    yQuaternion = glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
    // The quaternions above are refreshed in third person too, because heading() reads the yaw
    // from them.
    if (!thirdPerson) transform().setLocalRotation(originalRotation * xQuaternion * yQuaternion);
}

} // namespace kit::fps
