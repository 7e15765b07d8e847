// What a level's end saves: its coins on either outcome, the next level
// unlocked on completion when still locked, all in one commit.
#include "game/progression/level_outcome.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/log/log.h"
#include "game/shell/prefs_keys.h"
#include "tests/support/failing_writes.h"

namespace {

using game::LevelOutcome;

// Runs each outcome against a fresh in-memory store and checks the returned balance, the stored
// balance and the next level's key.
TEST(LevelOutcome, PaysOnEitherOutcomeAndUnlocksOnlyALockedNextLevel) {
    struct Case {
        const char* name;
        // In order: map, level, whether it was completed, and the coins earned.
        LevelOutcome outcome;
        std::optional<int> nextBefore; // nullopt: the key is absent
        int nextAfter;                 // 0 for "still absent or 0"
        int coinsAfter;                // from 250
    };
    // In the first row 250 + 300 gives 550 and MAP_1_LEVEL_5 goes from 0 to 1. In the third the
    // key already holds 2, and it must stay 2 instead of being reset to 1.
    const Case cases[] = {
        {"completed: the locked next level opens", {1, 4, true, 300}, 0, 1, 550},
        {"completed: an absent next key is written", {2, 1, true, 0}, std::nullopt, 1, 250},
        {"completed: an open next level is left as it is", {1, 4, true, 100}, 2, 2, 350},
        {"the last level writes the key after it", {3, 15, true, 100}, std::nullopt, 1, 350},
        {"failed: its hits are paid, nothing opens", {1, 4, false, 200}, 0, 0, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PrefsStore store = engine::PrefsStore::inMemory();
        game::CoinPurse purse(store);
        ASSERT_TRUE(store.setInt("COINS", 250));
        // The level is not capped: level 15 of map 3 leads to the key for level 16.
        const std::string next = game::keys::levelKey(c.outcome.map, c.outcome.level + 1);
        if (c.nextBefore) {
            ASSERT_TRUE(store.setInt(next, *c.nextBefore));
        }
        EXPECT_EQ(game::saveLevelOutcome(purse, c.outcome), c.coinsAfter);
        EXPECT_EQ(store.getInt("COINS"), c.coinsAfter);
        EXPECT_EQ(store.getInt(next), c.nextAfter);
        // Reading an absent key gives 0 just as a stored 0 does, so presence is checked
        // separately.
        EXPECT_EQ(store.hasKey(next), c.nextBefore.has_value() || c.nextAfter != 0);
    }
}

// Fails each of the two writes in turn. Whichever one it is, neither value may change, which shows
// that the coins and the unlock are saved together or not at all.
TEST(LevelOutcome, AnOutcomeThatCannotBeSavedPaysNothingAndOpensNothing) {
    for (const char* failing : {"MAP_1_LEVEL_5", "COINS"}) {
        SCOPED_TRACE(failing);
        support::ScratchStoreFile file;
        engine::PrefsStore store = engine::PrefsStore::open(file.path()).store;
        ASSERT_TRUE(store.setInt("COINS", 250));
        ASSERT_TRUE(store.setInt("MAP_1_LEVEL_5", 0));
        game::CoinPurse purse(store);
        // Comes after the starting values are written, because those writes touch the same keys
        // and would fail too.
        support::failWritesOf(file.path(), failing);
        engine::LogCapture log;
        EXPECT_EQ(game::saveLevelOutcome(purse, {1, 4, true, 300}), std::nullopt);
        EXPECT_EQ(store.getInt("COINS"), 250);
        EXPECT_EQ(store.getInt("MAP_1_LEVEL_5"), 0);
        EXPECT_TRUE(log.contains("level: the result of map 1 level 4 could not be saved"));
    }
}

} // namespace
