/*
 * Connects the first-person kit to the hunt by registering callbacks once, when the component
 * awakes. It first settles the selected gun number, then hooks the weapon list, each usable weapon
 * and the player. From then on the kit drives the code: start hooks choose the gun and fill its
 * ammunition, frame hooks colour the crosshair, and hit hooks turn a struck collider's tag into
 * score, effects and a death. Results travel through class-wide values such as `isDead`,
 * `enemyHit` and `coinsOnHit`, so they are shared by all weapons.
 */
#include "game/hunt/hunt_kit_hooks.h"

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/instantiate.h"
#include "game/hunt/duck_animation_controller.h"
#include "game/hunt/gui_manager.h"
#include "game/hunt/main_camera.h"
#include "game/shell/game_state.h"
#include "kit/fps/fps_player.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"

namespace game {

namespace {

using kit::fps::WeaponBehavior;

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

// Without a camera or a physics service the ray is skipped and the crosshair goes white, so it
// can't stay red from an earlier frame.
void tintCrosshair(WeaponBehavior& w, kit::fps::FPSPlayer* player, MainCameraLookup& cameras) {
    if (!player || !player->CrosshairGuiTexture) return;
    engine::World& world = w.world();
    engine::GameObject* camera = cameras.get(world);
    engine::PhysicsSystem* physics = world.service<engine::PhysicsSystem>();
    bool onDuck = false;
    if (camera && physics) {
        engine::RaycastHit hit;
        const engine::Ray ray{camera->transform().position(), glm::normalize(w.weaponLookDirection)};
        // `hit` is read only once the raycast has succeeded; keep this order.
        onDuck = physics->raycast(ray, w.range, hit, static_cast<engine::LayerMask>(w.bulletMask)) &&
                 hit.gameObject().compareTag("BodyShot");
    }
    player->CrosshairGuiTexture->color = onDuck ? kRed : kWhite;
}

void handleHit(WeaponBehavior& w, const engine::RaycastHit& hit, const engine::Prefab& coinPop) {
    engine::GameObject& struck = hit.gameObject();
    const bool body = struck.compareTag("BodyShot");
    // Any other tag leaves here, before blood, coins or a death can start.
    if (!body && !struck.compareTag("DontShoot")) return;
    if (body) {
        engine::logLine("BODY SHOT");
        WeaponBehavior::isDead = true;
        WeaponBehavior::coinsOnHit += HuntKitHooks::kCoinsPerHit;
    } else {
        engine::logLine("Enemy Hit...");
        WeaponBehavior::enemyHit = true;
    }
    if (w.bloodSplash) engine::instantiate(w.world(), w.bloodSplash, hit.point);
    if (body && coinPop)
        engine::instantiate(w.world(), coinPop, hit.point + glm::vec3(0.0f, HuntKitHooks::kCoinPopHeight, 0.0f));
    // The component is looked up through the parents because the struck collider may belong to a
    // child object. If none is found, the score and effects above still stand.
    if (DuckAnimationController* duck = struck.getComponentInParent<DuckAnimationController>()) {
        duck->stopAnimationLoop();
        w.startTask(duck->PlayDeathAnim());
    }
}

} // namespace

void HuntKitHooks::awake() {
    kit::fps::PlayerWeapons* list = gameObject().getComponentInChildren<kit::fps::PlayerWeapons>(true);
    kit::fps::FPSPlayer* player = getComponent<kit::fps::FPSPlayer>();
    if (list) {
        int& gun = state::StoreManager::selectedGunNumber;
        const int entries = static_cast<int>(list->weaponOrder.size());
        // Entry 0 is not accepted as a selection: with 5 entries, 1 to 4 can stand, while 0 or 5
        // becomes 1. A list of fewer than two entries leaves the number alone.
        if ((gun < 1 || gun >= entries || !list->weapon(gun)) && entries > 1) {
            engine::logLine("the selected gun " + std::to_string(gun) + " is not in the weapon list; taking gun 1");
            gun = 1;
        }
        list->addStartHook([](kit::fps::PlayerWeapons& l) {
            const WeaponBehavior* first = l.weapon(l.firstWeapon);
            if (!first || !first->haveWeapon) return; // the kit falls back on weapon 0
            l.firstWeapon = state::StoreManager::selectedGunNumber;
            engine::logLine("First Gun=" + std::to_string(l.firstWeapon));
        });
        for (const auto& entry : list->weaponOrder) {
            WeaponBehavior* w = entry ? entry->getComponent<WeaponBehavior>() : nullptr;
            if (!w) continue;
            w->addStartHook([](WeaponBehavior& weapon) {
                WeaponBehavior::enemyHit = false;
                // Outside a level (the test range, a scene opened with --scene) no
                // level has set its bullets: the weapon keeps its own magazine.
                if (state::LevelsData::totalBullets <= 0) return;
                weapon.bulletsLeft = weapon.bulletsPerClip = weapon.bulletsToReload = state::LevelsData::totalBullets;
                if (game::GUIManager* hud = weapon.world().findObjectOfType<game::GUIManager>()) hud->refreshCounters();
            });
            // Each weapon gets its own camera cache, and copies of the hook share it through the
            // pointer. `player` may be null, but otherwise must outlive the hook.
            w->addFrameHook([player, cameras = std::make_shared<MainCameraLookup>()](WeaponBehavior& weapon) {
                tintCrosshair(weapon, player, *cameras);
            });
            // The prefab is copied here, so changing `coinPop` after awake does not affect hooks
            // already added.
            w->addHitHook([pop = coinPop](WeaponBehavior& weapon, const engine::RaycastHit& hit) {
                handleHit(weapon, hit, pop);
            });
        }
    }
    if (player)
        player->addTriggerHook([](kit::fps::FPSPlayer&, engine::Collider& other) {
            if (other.gameObject().compareTag("Water")) kit::fps::FPSPlayer::isCollidedWithWater = true;
        });
}

} // namespace game
