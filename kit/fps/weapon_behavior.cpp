/*
 * Runs one gun from trigger to impact. Each update sets the aim direction, then goes through a
 * chain of early returns before it fires; a shot spends a bullet, kicks the view and casts its
 * rays, and each hit passes the hooks before the push and the mark. Reload and muzzle flash run as
 * tasks beside the updates, sharing the `reloading` flag, the ammunition counts and the flash
 * object with them. start() finds the references and bounds the counts the rest relies on.
 */
#include "kit/fps/weapon_behavior.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/scene/camera_component.h"
#include "engine/scene/instantiate.h"
#include "kit/fps/input_control.h"
#include "kit/fps/smooth_mouse_look.h"

namespace kit::fps {

void WeaponBehavior::describe(engine::TypeBuilder<WeaponBehavior>& t) {
    t.field("haveWeapon", &WeaponBehavior::haveWeapon)
        .field("bulletsLeft", &WeaponBehavior::bulletsLeft)
        .field("bulletsPerClip", &WeaponBehavior::bulletsPerClip)
        .field("bulletsToReload", &WeaponBehavior::bulletsToReload)
        .field("ammo", &WeaponBehavior::ammo)
        .field("fireRate", &WeaponBehavior::fireRate)
        .field("semiAuto", &WeaponBehavior::semiAuto)
        .field("projectileCount", &WeaponBehavior::projectileCount)
        .field("spread", &WeaponBehavior::spread)
        .field("range", &WeaponBehavior::range)
        .field("bulletMask", &WeaponBehavior::bulletMask)
        .field("damage", &WeaponBehavior::damage)
        .field("force", &WeaponBehavior::force)
        .field("reloadTime", &WeaponBehavior::reloadTime)
        .field("recoil", &WeaponBehavior::recoil)
        .field("silentShots", &WeaponBehavior::silentShots)
        .field("fireSound", &WeaponBehavior::fireSound)
        .field("reloadSound", &WeaponBehavior::reloadSound)
        .field("emptySound", &WeaponBehavior::emptySound)
        .field("bloodSplash", &WeaponBehavior::bloodSplash)
        .field("impactMark", &WeaponBehavior::impactMark)
        .field("muzzleFlash", &WeaponBehavior::muzzleFlash)
        .field("muzzleFlashTime", &WeaponBehavior::muzzleFlashTime)
        .field("input", &WeaponBehavior::input)
        .field("aimCamera", &WeaponBehavior::aimCamera);
}

void WeaponBehavior::start() {
    if (!input) input = engine::Ref<InputControl>(gameObject().getComponentInParent<InputControl>());
    if (!aimCamera) aimCamera = engine::Ref<engine::Camera>(gameObject().getComponentInParent<engine::Camera>());
    look_ = gameObject().getComponentInParent<SmoothMouseLook>();
    view_.findForPlayerOf(*this);
    // Loops over a copy, because a hook that adds another hook would grow the vector under the
    // loop; the newcomer is not run in this pass. The frame and hit hooks do the same.
    const std::vector<StartHook> hooks = startHooks_;
    for (const StartHook& h : hooks) h(*this);
    // The kit's own sanity on what the scene (or a hook) set.
    bulletsPerClip = std::max(1, bulletsPerClip);
    // Needs bulletsPerClip raised to at least 1 first, or the 1..bulletsPerClip clamp below would
    // have its bounds reversed. A clip of 0 with 5 bullets left becomes 1 and 1.
    bulletsLeft = std::clamp(bulletsLeft, 0, bulletsPerClip);
    bulletsToReload = std::clamp(bulletsToReload, 1, bulletsPerClip);
    ammo = std::max(0, ammo);
    projectileCount = std::clamp(projectileCount, 1, 64);
    if (muzzleFlash) muzzleFlash->setActive(false);
}

// Null means first person or no view at all; callers then fall back to aimCamera, and after that
// to the weapon's own transform.
const engine::Transform* WeaponBehavior::thirdPersonView() const {
    const CameraView* v = view_.get();
    return v && v->thirdPersonActive ? v->mainCameraTransform : nullptr;
}

glm::vec3 WeaponBehavior::aimOrigin() const {
    if (const engine::Transform* view = thirdPersonView()) {
        const CameraView* v = view_.get();
        // With a zoomDistance of 3 and a currentDistance of 0.5, shots start 3.5 ahead of the
        // camera. The floor of 0 keeps a negative sum from starting them behind it.
        const float toPlayer = std::max(0.0f, v->zoomDistance + v->currentDistance);
        return view->position() + view->forward() * toPlayer;
    }
    return aimCamera ? aimCamera->transform().position() : transform().position();
}

void WeaponBehavior::update() {
    const std::vector<FrameHook> hooks = frameHooks_;
    for (const FrameHook& h : hooks) h(*this);
    // Comes after the frame hooks, so it overwrites a direction set by one, and before the pause
    // check, so the direction follows the view at time scale 0 too.
    if (const engine::Transform* view = thirdPersonView()) weaponLookDirection = view->forward();
    else weaponLookDirection = aimCamera ? aimCamera->transform().forward() : transform().forward();
    if (world().time().timeScale <= 0 || !input) return;
    input->refresh();
    if (reloading) return;
    if (input->reloadPress && bulletsLeft < bulletsPerClip) {
        startReload();
        return;
    }
    const bool trigger = semiAuto ? input->firePress : input->fireHold;
    if (!trigger) return;
    if (const CameraView* v = view_.get(); v && v->rotating) return; // the view is off orbiting
    // The empty sound needs a fresh press, so holding the trigger of an automatic weapon does not
    // repeat it every frame.
    if (bulletsLeft <= 0) {
        if (input->firePress) play(emptySound);
        if (ammo > 0) startReload();
        return;
    }
    const float now = static_cast<float>(world().time().time);
    // A negative shootStartTime means no shot yet, so the first is never delayed. At a fireRate of
    // 0.25, a shot at 10.0 blocks one at 10.2 but not one at 10.25.
    if (shootStartTime >= 0 && now - shootStartTime < fireRate) return;
    fire();
}

// True means a bullet was spent, not that something was hit: it is returned even when there is no
// physics service to cast rays.
bool WeaponBehavior::fire() {
    if (bulletsLeft <= 0 || reloading) return false;
    shootStartTime = static_cast<float>(world().time().time);
    --bulletsLeft;
    ++shotsFired;
    if (!silentShots) play(fireSound);
    if (muzzleFlash) startTask(flashTask(), "muzzleFlash");
    // The sideways kick is random within 0.3 of the recoil: 1.5 degrees up goes with at most 0.45
    // to either side.
    if (look_) look_->kick(recoil, world().random().range(-0.3f, 0.3f) * recoil);
    engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>();
    if (!physics) return true;
    const glm::vec3 origin = aimOrigin();
    // Near straight up or down, the cross product with world up is too short to normalize
    // reliably, so `side` falls back to the x axis there.
    const glm::vec3 aim = glm::normalize(weaponLookDirection);
    // Two directions across the aim, to stray pellets within the cone.
    const glm::vec3 side = std::abs(aim.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::normalize(glm::cross(aim, {0, 1, 0}));
    const glm::vec3 up = glm::cross(side, aim);
    for (int p = 0; p < projectileCount; ++p) {
        glm::vec3 dir = aim;
        if (spread > 0) {
            // The square root spreads pellets evenly over the cone's area instead of crowding the
            // middle. With a spread of 4, a random 0.25 gives 2 degrees: a quarter of the pellets
            // land within half the radius.
            const float angle = glm::radians(spread) * std::sqrt(world().random().value());
            const float around = world().random().range(0.0f, 6.2831853f);
            dir = glm::normalize(aim * std::cos(angle) + (side * std::cos(around) + up * std::sin(around)) * std::sin(angle));
        }
        engine::RaycastHit hit;
        if (!physics->raycast(engine::Ray{origin, dir}, range, hit, static_cast<engine::LayerMask>(bulletMask))) continue;
        handleHit(hit, dir);
    }
    return true;
}

void WeaponBehavior::handleHit(const engine::RaycastHit& hit, glm::vec3 direction) {
    const std::vector<HitHook> hooks = hitHooks_;
    for (const HitHook& h : hooks) h(*this, hit);
    if (!hit.collider) return; // a hook may have destroyed what was hit
    engine::Rigidbody* body = hit.gameObject().getComponentInParent<engine::Rigidbody>();
    // Applied per pellet along its own path, so several pellets add up on one body. A kinematic
    // body gets neither push nor mark.
    if (body && !body->isKinematic) body->addImpulse(direction * force);
    // Marks only on still surfaces: on a body that moves (a pushed box, a
    // swimming bird) one would be left hanging in the air where it was.
    if (impactMark && !body) {
        // Its front out of the surface, a hair above it so it does not flicker.
        engine::instantiate(world(), impactMark, hit.point + hit.normal * 0.01f, engine::lookRotation(hit.normal));
    }
}

bool WeaponBehavior::startReload() {
    if (reloading || ammo <= 0 || bulletsLeft >= bulletsPerClip) return false;
    // Set before the task starts, because the task's last step clears it.
    reloading = true;
    play(reloadSound);
    startTask(reloadTask(), "reload");
    return true;
}

engine::Task WeaponBehavior::reloadTask() {
    co_await engine::WaitForSeconds{reloadTime};
    // Worked out after the wait, from the counts as they are then. With 7 of 10 loaded, 10 to
    // reload and 2 in reserve, 2 move: 9 loaded, 0 in reserve.
    const int moved = std::min({bulletsToReload, bulletsPerClip - bulletsLeft, ammo});
    bulletsLeft += moved;
    ammo -= moved;
    reloading = false;
}

engine::Task WeaponBehavior::flashTask() {
    muzzleFlash->setActive(true);
    co_await engine::WaitForSeconds{muzzleFlashTime};
    // Checked again because the flash object may have gone during the wait.
    if (muzzleFlash) muzzleFlash->setActive(false);
}

// No bullets need returning, since reloadTask moves them only after its wait. A flag left set
// would make update(), fire() and startReload() refuse.
void WeaponBehavior::onDisable() {
    // Putting the weapon away ends a reload half-way: the bullets stay where they were.
    reloading = false;
    if (muzzleFlash) muzzleFlash->setActive(false);
}

void WeaponBehavior::play(const std::string& sound) {
    if (sound.empty()) return;
    if (engine::AudioSource* source = getComponent<engine::AudioSource>()) source->playOneShot(sound);
}

} // namespace kit::fps
