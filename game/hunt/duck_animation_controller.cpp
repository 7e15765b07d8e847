/*
 * Cycles a duck's clips while it lives, then runs its death and adds it to ducksKilled. The count
 * is reached by two routes: a swimming duck is counted in PlayDeathAnim() after its clip, while a
 * flying one is just dropped there and counted by the collision or trigger handler it falls into.
 * The loop reads the shared isDead flag before renewing itself; the swimming route and a counted
 * landing on terrain clear it. On the dog's map sendDog() hands the body over.
 */
#include "game/hunt/duck_animation_controller.h"

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "game/hunt/dog_controller.h"
#include "game/shell/game_state.h"
#include "kit/fps/fps_state.h"
#include "kit/path/path_follower.h"

namespace game {

namespace {
constexpr int kDogMap = 3;
}

void DuckAnimationController::describe(engine::TypeBuilder<DuckAnimationController>& t) {
    t.field("hudObject", &DuckAnimationController::hudObject)
        .field("waterSplashTemplate", &DuckAnimationController::waterSplashTemplate)
        .field("isSwim", &DuckAnimationController::isSwim)
        .field("swimAnims", &DuckAnimationController::swimAnims)
        .field("isFly", &DuckAnimationController::isFly)
        .field("flyAnims", &DuckAnimationController::flyAnims)
        .field("swimDeathAnim", &DuckAnimationController::swimDeathAnim)
        .field("flyDeathAnim", &DuckAnimationController::flyDeathAnim);
}

void DuckAnimationController::start() {
    anim = getComponent<engine::Animation>();
    randomAnim = 0;
    // The name is what lets stopAnimationLoop() find the task, so each renewal must use it too.
    startTask(PlayAnim(), kLoopTask);
}

engine::Task DuckAnimationController::PlayAnim() {
    // Swimming wins if both flags are set; with neither, the loop ends at once.
    const std::vector<std::string>* clips = isSwim ? &swimAnims : isFly ? &flyAnims : nullptr;
    if (!clips || !anim) co_return;
    if (clips->empty()) {
        engine::logLine("DuckAnimationController on '" + gameObject().name() + "': no clips to play");
        co_return;
    }
    const int n = static_cast<int>(clips->size());
    // The modulo keeps a stored index inside the list, whatever its length: index 4 with 3 clips
    // plays clip 1.
    anim->play((*clips)[static_cast<size_t>(randomAnim % n)]);
    // Any of the clips, the first and the last included.
    randomAnim = world().random().range(0, n);
    const std::string& next = (*clips)[static_cast<size_t>(randomAnim)];
    anim->play(next);
    anim->crossFade(next);
    const float length = anim->length(next);
    co_await engine::WaitForSeconds{length};
    if (!kit::fps::state::WeaponBehavior::isDead) startTask(PlayAnim(), kLoopTask);
}

engine::Task DuckAnimationController::PlayDeathAnim() {
    // The weapon owns this task: the duck may be hidden (or gone) at any wait.
    const engine::Ref<DuckAnimationController> self(this);
    if (hudObject) {
        if (engine::GameObject* camera = world().find("FPS Camera")) hudObject->transform().lookAt(camera->transform().position());
        hudObject->setActive(true);
    }
    if (auto* follower = getComponent<kit::PathFollower>()) {
        // The follower moves this same object, so it has to let go before the body can lie still
        // or fall.
        follower->stop();
        follower->setEnabled(false);
    }
    if (anim) anim->stop();
    if (isSwim) {
        float length = 0;
        if (anim) {
            anim->play(swimDeathAnim);
            length = anim->length(swimDeathAnim);
        }
        co_await engine::WaitForSeconds{length};
        // The duck may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (!self) co_return;
        kit::fps::state::WeaponBehavior::isDead = false;
        ++state::GUIManager::ducksKilled;
        if (state::LevelsManager::currentMap == kDogMap) {
            sendDog();
            if (anim) anim->setEnabled(false); // the dead duck lies still until the dog takes it
        } else {
            gameObject().setActive(false);
        }
    } else if (isFly) {
        if (anim) anim->play(flyDeathAnim);
        // Gravity and the box let the body fall and touch ground or water; the handlers below do
        // the counting, not this branch.
        if (auto* body = getComponent<engine::Rigidbody>()) body->setUseGravity(true);
        if (auto* box = getComponent<engine::BoxCollider>()) box->setEnabled(true);
        co_await engine::NextFrame{};
    }
}

void DuckAnimationController::sendDog() {
    if (DogController* dog = world().findObjectOfType<DogController>()) {
        dog->target = engine::Ref<engine::GameObject>(&gameObject());
        dog->goingToTarget = true;
    }
}

void DuckAnimationController::onCollisionEnter(const engine::Collision& collision) {
    if (!isFly || !collision.gameObject || !collision.gameObject->compareTag("Terrain")) return;
    if (gameObject().compareTag("DontShoot")) return; // a protected bird lies where it fell, uncounted
    kit::fps::state::WeaponBehavior::isDead = false;
    if (state::LevelsManager::currentMap == kDogMap) sendDog();
    // The dog can still run to a hidden duck, because it reads the position from the object's
    // transform.
    gameObject().setActive(false);
    ++state::GUIManager::ducksKilled;
}

void DuckAnimationController::onTriggerEnter(engine::Collider& other) {
    if (!isFly || !other.gameObject().compareTag("Water") || !waterSplashTemplate) return;
    engine::instantiate(world(), waterSplashTemplate, other.transform().position());
    gameObject().setActive(false);
    ++state::GUIManager::ducksKilled;
}

} // namespace game
