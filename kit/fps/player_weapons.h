#pragma once
// PlayerWeapons: the player's weapon list. `weaponOrder` holds the weapon
// objects (each with a WeaponBehavior); only the one in hand is active.
//
// At start, the start hooks run first (in the order added); then the weapon
// at `firstWeapon` is taken in hand if it is owned (`haveWeapon`), else
// weapon 0. Afterwards the input picks weapons: "Select Weapon N" takes
// entry N, "Select Next Weapon" / "Select Previous Weapon" step through the
// owned ones, wrapping around. An entry that is not owned (or not there) is
// refused and the weapon in hand stays.
//
// Extension point: startHooks may change `firstWeapon` before it is used.
#include <functional>
#include <vector>

#include "engine/core/component_type.h"

namespace kit::fps {

class InputControl;
class WeaponBehavior;

class PlayerWeapons : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> weaponOrder;
    int firstWeapon = 0;
    engine::Ref<InputControl> input; // found above this object when unset

    int currentWeapon = -1; // index in weaponOrder; -1 before start
    // A grenade thrown with the other hand is under way. This kit has no
    // grenades, so it stays false; the camera control reads it as acting.
    bool offhandThrowActive = false;

    using StartHook = std::function<void(PlayerWeapons&)>;
    void addStartHook(StartHook hook) { startHooks_.push_back(std::move(hook)); }

    WeaponBehavior* weapon(int index) const; // nullptr outside the list or without a WeaponBehavior
    WeaponBehavior* current() const { return weapon(currentWeapon); }
    // Takes weapon `index` in hand; false (nothing changes) when it is not owned.
    bool selectWeapon(int index);
    void SelectWeapon(int index); // the same, for buttons in scene data
    void selectNext(int step = 1);

    static void describe(engine::TypeBuilder<PlayerWeapons>& t);
    void start() override;
    void update() override;

private:
    std::vector<StartHook> startHooks_;
};

} // namespace kit::fps
