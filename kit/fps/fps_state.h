#pragma once
// The first-person kit's class-wide values: what a weapon's hits and the
// player's body report to whoever referees a level, read and written by name
// (`WeaponBehavior::coinsOnHit`, `FPSPlayer::isCollidedWithWater`). The kit's
// `WeaponBehavior` and `FPSPlayer` components inherit these structs, so the
// names read as written on the components too; the values themselves belong
// to no scene and no component.
//
// They live for the process, survive every scene change, are never saved,
// and start as 0 / false in every new process. Main thread only; there are no
// accessors, events or locks. The game's own shared values are in
// game/shell/game_state.h; nothing here knows what a level or a duck is.
namespace kit::fps::state {

struct WeaponBehavior {
    static inline int coinsOnHit = 0;   // coins earned by hits since the referee last reset it
    static inline bool enemyHit = false; // a shot hit something that must not be shot
    static inline bool isDead = false;   // a hit brought a target down; only the targets clear it
};

struct FPSPlayer {
    static inline bool isCollidedWithWater = false; // the player entered a trigger tagged "Water"
};

// Back to the values of a fresh process (tests start each case from here).
inline void resetFpsState() {
    WeaponBehavior::coinsOnHit = 0;
    WeaponBehavior::enemyHit = false;
    WeaponBehavior::isDead = false;
    FPSPlayer::isCollidedWithWater = false;
}

} // namespace kit::fps::state
