/*
 * Gives the hunt's effect objects their short lives: each timed effect starts the shared
 * removeAfter task from its own start(), and that task destroys the whole object, not just the
 * component. DetectBullet stands apart and only logs.
 */
#include "game/hunt/hit_effects.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "game/shell/prefs_keys.h"
#include "game/shell/services.h"

namespace game {

// The reference to owner is held across the wait, so the task must not outlive it; the effects
// here start it as a task of their own.
engine::Task removeAfter(engine::Component& owner, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    owner.world().destroy(owner.gameObject());
}

void DestroyBlood::start() { startTask(removeAfter(*this, kLifetime)); }

void WaterSplashController::describe(engine::TypeBuilder<WaterSplashController>& t) {
    t.field("splashSource", &WaterSplashController::splashSource);
}

void WaterSplashController::start() {
    if (splashSource && prefs(*this).getInt(keys::kSound) == 1) splashSource->play();
    startTask(removeAfter(*this, kLifetime));
}

void CoinPop::start() { startTask(removeAfter(*this, kLifetime)); }

// Scaling by deltaTime makes the climb independent of the frame rate: 0.8 m/s over 1.2 s is about
// 0.96 m.
void CoinPop::update() { transform().translate(glm::vec3(0.0f, riseSpeed * world().time().deltaTime, 0.0f), engine::Space::World); }

void DetectBullet::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    engine::logLine(collision.gameObject->name());
    engine::logLine(collision.gameObject->tag());
}

} // namespace game
