#pragma once
// The class-wide values that carry the player's choices and the running
// level's tallies from scene to scene and from one component to another.
// They belong to no scene, survive every scene change, are never saved (what
// must survive a restart is in the preference store), and start as 0 / false
// in every new process. These, the first-person kit's values and the
// `Instance` of the sound manager, the ad manager and the store (one
// convention: engine/core/class_instance.h) are the game's only globals;
// every other value is passed in.
//
// Each value lives under the class that owns it in the game's vocabulary: the
// screen components inherit their struct here (so `StoreManager::selectedGunNumber`
// reads as written). The first-person kit's values (`WeaponBehavior`,
// `FPSPlayer`) live with the kit, in kit/fps/fps_state.h; hunt code reaches
// them as `state::WeaponBehavior` and `state::FPSPlayer` through the names below.
//
// Main thread only; there are no accessors, events or locks.
#include "kit/fps/fps_state.h"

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
// The first-person kit's, under the names the hunt reads them by. isDead
// carries over between levels: only duck events clear it.
using WeaponBehavior = kit::fps::state::WeaponBehavior;
using FPSPlayer = kit::fps::state::FPSPlayer;

// Back to the values of a fresh process (tests start each case from here).
inline void resetAll() {
    StoreManager::selectedGunNumber = 0;
    LevelsManager::currentMap = 0;
    LevelsManager::currentLevel = 0;
    LevelsData::ducksTarget = 0;
    LevelsData::totalBullets = 0;
    LevelsData::gameTimer = 0;
    GUIManager::ducksKilled = 0;
    kit::fps::state::resetFpsState();
}

} // namespace game::state
