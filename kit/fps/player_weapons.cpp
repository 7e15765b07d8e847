/*
 * Keeps one gun of the list in hand and its index in `currentWeapon`. The start hooks run before
 * the first weapon is chosen; after that, a frame of running time acts on at most one selection
 * press. Direct picks and steps both go through selectWeapon, which checks ownership before it
 * changes anything.
 */
#include "kit/fps/player_weapons.h"

#include "engine/core/world.h"
#include "kit/fps/input_control.h"
#include "kit/fps/weapon_behavior.h"

namespace kit::fps {

void PlayerWeapons::describe(engine::TypeBuilder<PlayerWeapons>& t) {
    t.field("weaponOrder", &PlayerWeapons::weaponOrder)
        .field("firstWeapon", &PlayerWeapons::firstWeapon)
        .field("input", &PlayerWeapons::input)
        .method("SelectWeapon", &PlayerWeapons::SelectWeapon);
}

WeaponBehavior* PlayerWeapons::weapon(int index) const {
    if (index < 0 || index >= static_cast<int>(weaponOrder.size()) || !weaponOrder[index]) return nullptr;
    return weaponOrder[index]->getComponent<WeaponBehavior>();
}

bool PlayerWeapons::selectWeapon(int index) {
    WeaponBehavior* w = weapon(index);
    if (!w || !w->haveWeapon) return false;
    // The others are put away before the chosen one comes up, so a switch has no moment with both
    // active.
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
        if (weaponOrder[i] && i != index) weaponOrder[i]->setActive(false);
    weaponOrder[index]->setActive(true);
    currentWeapon = index;
    return true;
}

void PlayerWeapons::SelectWeapon(int index) { selectWeapon(index); }

void PlayerWeapons::selectNext(int step) {
    const int n = static_cast<int>(weaponOrder.size());
    if (n == 0) return;
    for (int k = 1; k <= n; ++k) {
        // C++ keeps the sign in `%`, hence the added n: with 3 weapons, one step back from 0 gives
        // -1, then 2.
        const int i = ((currentWeapon + step * k) % n + n) % n;
        if (selectWeapon(i)) return;
    }
}

void PlayerWeapons::start() {
    if (!input) input = engine::Ref<InputControl>(gameObject().getComponentInParent<InputControl>());
    // The loop runs over a copy, so a hook may add hooks without upsetting it; those added are not
    // run here.
    const std::vector<StartHook> hooks = startHooks_;
    for (const StartHook& h : hooks) h(*this);
    const WeaponBehavior* first = weapon(firstWeapon);
    if (!(first && first->haveWeapon && selectWeapon(firstWeapon))) {
        // Weapon 0 whether or not it is owned: the player must hold something.
        for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
            if (weaponOrder[i]) weaponOrder[i]->setActive(i == 0);
        currentWeapon = weaponOrder.empty() ? -1 : 0;
    }
}

void PlayerWeapons::update() {
    if (!input || world().time().timeScale <= 0) return;
    input->refresh();
    if (input->selectWeaponPress >= 0) selectWeapon(input->selectWeaponPress);
    else if (input->selectNextPress) selectNext(1);
    else if (input->selectPreviousPress) selectNext(-1);
}

} // namespace kit::fps
