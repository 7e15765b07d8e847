#pragma once
// WeaponBehavior: one weapon in the player's hands: its magazine and
// reserve, firing (rate, pellets, spread, range, the layers bullets hit),
// reloading, recoil, its sounds, a muzzle flash and impact marks.
//
// Each frame while it is the weapon in hand: the frame hooks run first (also
// at time scale 0); then, only while the game runs, it aims along the
// camera (`weaponLookDirection`), reloads on "Reload" (or by itself when the
// magazine is empty and there is reserve), and fires on "Fire" (pressed for
// semi-automatic weapons, held for automatic ones) when a bullet is loaded,
// the last shot is `fireRate` seconds old and no reload is running. A shot
// spends one bullet and casts `projectileCount` rays from the camera, each
// spread by up to `spread` degrees; every ray that strikes something goes
// to the hit hooks first, then to the kit's own handling (a push to a
// rigid body, an impact mark).
//
// With a camera view on the player (kit/fps/camera_view.h): while the view
// orbits freely round the player (`rotating`) the weapon holds its fire, the
// view no longer being where the gun points; in third person it aims along
// the view's camera (`mainCameraTransform`) and its shots start as far along
// that line as the player stands from the camera (`zoomDistance` +
// `currentDistance`), so what lies between the camera and the player's back
// (a reed, the wall the camera was pulled in front of) stops no bullet.
//
// A reload takes `reloadTime` seconds and moves up to `bulletsToReload`
// bullets from `ammo` into the magazine, never past `bulletsPerClip`.
//
// Extension points, in the order they run:
//   startHooks  at the weapon's start, before it clamps its ammunition values;
//   frameHooks  at the very start of each frame step, paused or not;
//   hitHooks    for each ray hit, before the kit's own hit handling.
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component_type.h"
#include "engine/physics/raycast_hit.h"
#include "kit/fps/camera_view.h"
#include "kit/fps/fps_state.h"

namespace engine {
class Camera;
}

namespace kit::fps {

class InputControl;
class SmoothMouseLook;

class WeaponBehavior : public engine::Component, public state::WeaponBehavior {
public:
    bool haveWeapon = true;
    int bulletsLeft = 10;
    int bulletsPerClip = 10;
    int bulletsToReload = 10;
    int ammo = 0;                 // reserve, outside the magazine
    float fireRate = 0.25f;       // seconds between shots
    bool semiAuto = true;         // one shot per press
    int projectileCount = 1;      // pellets per shot
    float spread = 0.0f;          // degrees, the widest a pellet strays
    float range = 100.0f;
    int bulletMask = -1;          // layers bullets hit
    float damage = 25.0f;
    float force = 2.0f;           // push given to a rigid body that is hit (newton seconds)
    float reloadTime = 1.5f;
    float recoil = 1.5f;          // degrees of upward kick per shot
    bool silentShots = false;     // fire without the shot sound
    std::string fireSound, reloadSound, emptySound; // sound recipe names
    engine::Prefab bloodSplash;   // read by the game's hit handling
    engine::Prefab impactMark;    // left where a bullet strikes a surface without a rigid body
    engine::Ref<engine::GameObject> muzzleFlash;
    float muzzleFlashTime = 0.05f;
    engine::Ref<InputControl> input;        // found above this object when unset
    engine::Ref<engine::Camera> aimCamera;  // found above this object when unset

    // ---- state ----
    glm::vec3 weaponLookDirection{0, 0, -1};
    float shootStartTime = -1.0f; // scaled time of the last shot
    bool reloading = false;
    int shotsFired = 0;

    using StartHook = std::function<void(WeaponBehavior&)>;
    using FrameHook = std::function<void(WeaponBehavior&)>;
    using HitHook = std::function<void(WeaponBehavior&, const engine::RaycastHit&)>;
    void addStartHook(StartHook h) { startHooks_.push_back(std::move(h)); }
    void addFrameHook(FrameHook h) { frameHooks_.push_back(std::move(h)); }
    void addHitHook(HitHook h) { hitHooks_.push_back(std::move(h)); }

    // Where shots start and which way they go this frame.
    glm::vec3 aimOrigin() const;

    // One shot now, whatever the rate and the input say (the bot and tests
    // aim and fire through the input; this is for the kit itself).
    bool fire();
    bool startReload();

    static void describe(engine::TypeBuilder<WeaponBehavior>& t);
    void start() override;
    void update() override;
    void onDisable() override;

private:
    engine::Task reloadTask();
    engine::Task flashTask();
    void handleHit(const engine::RaycastHit& hit, glm::vec3 direction);
    void play(const std::string& sound);

    std::vector<StartHook> startHooks_;
    std::vector<FrameHook> frameHooks_;
    std::vector<HitHook> hitHooks_;
    SmoothMouseLook* look_ = nullptr;
    CameraViewLink view_;
    const engine::Transform* thirdPersonView() const; // the view's camera while it is behind the player
};

} // namespace kit::fps
