#pragma once
// What a level's end saves: the coins its hits earned, paid into the purse
// on either outcome, and on completion the next level of the same map
// unlocked when it is still locked (read 0). Both in one commit, so a crash or
// a full disk between them cannot pay without unlocking or the other way round.
//
// The level HUD calls it once per outcome; the map and level are the class-
// wide currentMap and currentLevel. Completing the last level of a map writes
// the key of the level after it, which no screen reads.
#include <cstdint>
#include <optional>

#include "game/shell/coin_purse.h"

namespace game {

struct LevelOutcome {
    int map = 0;        // from 1
    int level = 0;      // from 1
    bool completed = false;
    int coinsEarned = 0; // the level's coinsOnHit
};

// The balance afterwards, or nothing when the outcome could not be saved:
// then none of it is (logged), though a stand-in store holds it for this run.
std::optional<std::int32_t> saveLevelOutcome(CoinPurse& purse, const LevelOutcome& outcome);

} // namespace game
