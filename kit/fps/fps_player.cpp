/*
 * Works out afresh each frame whether the look should be captured and the crosshair shown, while
 * damage and healing touch nothing but hitPoints. Being dead is no stored flag but hitPoints at or
 * below zero, so both outcomes follow on the next update. Capture requests all pass through
 * capture(), which forwards a request only when it differs from the last one.
 */
#include "kit/fps/fps_player.h"

#include <algorithm>

#include "engine/core/world.h"
#include "kit/fps/player_weapons.h"
#include "kit/touch/touch_input.h"

namespace kit::fps {

void FPSPlayer::describe(engine::TypeBuilder<FPSPlayer>& t) {
    t.field("hitPoints", &FPSPlayer::hitPoints)
        .field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
        .field("CrosshairGuiTexture", &FPSPlayer::CrosshairGuiTexture)
        .field("crosshairEnabled", &FPSPlayer::crosshairEnabled)
        .field("weaponObj", &FPSPlayer::weaponObj)
        .field("PlayerWeaponsComponent", &FPSPlayer::PlayerWeaponsComponent)
        .field("removePrefabRoot", &FPSPlayer::removePrefabRoot)
        .method("ApplyDamage", &FPSPlayer::ApplyDamage)
        .method("HealPlayer", &FPSPlayer::HealPlayer);
}

void FPSPlayer::onEnable() { capture(world().time().timeScale > 0 && !dead()); }

void FPSPlayer::start() {
    world().time().timeScale = 1;
    // The time scale has just been set to 1, so only death is left to test; this captures the look
    // even if onEnable() ran at time scale 0.
    capture(!dead());
    if (!PlayerWeaponsComponent)
        PlayerWeaponsComponent = engine::Ref<PlayerWeapons>(gameObject().getComponentInChildren<PlayerWeapons>());
}

void FPSPlayer::capture(bool on) {
    if (on == captured_) return;
    captured_ = on;
    if (touch::TouchInput* t = world().service<touch::TouchInput>()) t->setLookCaptured(on);
}

void FPSPlayer::update() {
    capture(world().time().timeScale > 0 && !dead());
    if (CrosshairGuiTexture) {
        const bool holding = PlayerWeaponsComponent && PlayerWeaponsComponent->current() != nullptr;
        CrosshairGuiTexture->gameObject().setActive(crosshairEnabled && holding && !zoomed && !dead());
    }
}

void FPSPlayer::onDisable() { capture(false); }

void FPSPlayer::onTriggerEnter(engine::Collider& other) {
    // A copy: a hook may add another.
    const std::vector<TriggerHook> hooks = triggerHooks_;
    for (const TriggerHook& h : hooks) h(*this, other);
}

void FPSPlayer::ApplyDamage(float damage) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // damage.
    if (dead() || !(damage > 0)) return;
    // With 30 hit points left, 50 damage gives 0, not -20.
    hitPoints = std::max(0.0f, hitPoints - damage);
}

void FPSPlayer::HealPlayer(float amount) {
    // Healing cannot bring a dead player back.
    if (dead() || !(amount > 0)) return;
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

} // namespace kit::fps
