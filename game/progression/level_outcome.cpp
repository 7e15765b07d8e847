#include "game/progression/level_outcome.h"

#include <string>

#include "engine/log/log.h"
#include "game/shell/prefs_keys.h"

namespace game {

std::optional<std::int32_t> saveLevelOutcome(CoinPurse& purse, const LevelOutcome& outcome) {
    const std::string next = keys::levelKey(outcome.map, outcome.level + 1);
    const auto balance = purse.pay(outcome.coinsEarned, [&](engine::PrefsTransaction& t) {
        // An open level (any value but 0) is left as it is: levels are never locked again.
        if (outcome.completed && t.getInt(next) == 0) t.setInt(next, 1);
    });
    if (!balance)
        engine::logLine("level: the result of map " + std::to_string(outcome.map) + " level " +
                        std::to_string(outcome.level) + " could not be saved (" +
                        std::to_string(outcome.coinsEarned) + " coins" + (outcome.completed ? ", the next level" : "") +
                        ")");
    return balance;
}

} // namespace game
