#pragma once
// The class-wide values that carry the player's choices and the running
// level's tallies from scene to scene and from one component to another.
// They belong to no scene, survive every scene change, are never saved (what
// must survive a restart is in the preference store), and start as 0 / false
// in every new process. These, and the `Instance` accessors of the sound and
// ad managers, are the game's only globals; every other value is passed in.
//
// Each value lives under the class that owns it in the game's vocabulary: the
// screen components inherit their struct here (so `StoreManager::selectedGunNumber`
// reads as written), and hunt code reaches the first-person kit's additions
// through `state::WeaponBehavior` and `state::FPSPlayer`.
//
// Main thread only; there are no accessors, events or locks.
namespace game::state {

// Choices that cross scenes.
struct StoreManager {
    static inline int selectedGunNumber = 0; // gun number from 1; 0 until the first selection
};
struct LevelsManager {
    static inline int currentMap = 0;   // map number from 1; 0 until the first choice
    static inline int currentLevel = 0; // level number from 1; 0 until the first choice
};

// The chosen level's figures, published by the level set-up.
struct LevelsData {
    static inline int ducksTarget = 0;
    static inline int totalBullets = 0;
    static inline float gameTimer = 0; // seconds
};

// The running level's tallies and flags.
struct GUIManager {
    static inline int ducksKilled = 0;
};
struct WeaponBehavior {
    static inline int coinsOnHit = 0;
    static inline bool enemyHit = false;
    static inline bool isDead = false; // carries over between levels; only duck events clear it
};
struct FPSPlayer {
    static inline bool isCollidedWithWater = false;
};

// Back to the values of a fresh process (tests start each case from here).
inline void resetAll() {
    StoreManager::selectedGunNumber = 0;
    LevelsManager::currentMap = 0;
    LevelsManager::currentLevel = 0;
    LevelsData::ducksTarget = 0;
    LevelsData::totalBullets = 0;
    LevelsData::gameTimer = 0;
    GUIManager::ducksKilled = 0;
    WeaponBehavior::coinsOnHit = 0;
    WeaponBehavior::enemyHit = false;
    WeaponBehavior::isDead = false;
    FPSPlayer::isCollidedWithWater = false;
}

} // namespace game::state
