// The coin purse: payments read "COINS" afresh, a purchase sets the balance,
// the watchers hear the balance held after each change while their owners
// live, and a change that cannot be saved changes nothing.
#include "game/shell/coin_purse.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "tests/support/failing_writes.h"

namespace {

using game::CoinPurse;

// Has no behaviour: watch() ties a watcher to a component's life, so the tests need some component
// on a game object they can destroy.
struct Owner : engine::Component {};

TEST(CoinPurse, PaymentsPurchasesAndThePrizeChangeTheStoredBalance) {
    engine::PrefsStore store = engine::PrefsStore::inMemory();
    CoinPurse purse(store);
    EXPECT_EQ(purse.balance(), 0) << "absent reads as 0";
    EXPECT_EQ(purse.createIfAbsent(1000), 1000);
    EXPECT_EQ(purse.createIfAbsent(5), 1000) << "the prize never overwrites a balance";
    // This write goes past the purse. A purse that relied on its own last figure would add 100 to
    // 1000 and answer 1100, not 350.
    ASSERT_TRUE(store.setInt("COINS", 250)); // written by someone else since
    EXPECT_EQ(purse.pay(100), 350) << "a payment reads the balance afresh";
    // 350 + INT_MAX does not fit an int, so the sum stops at INT_MAX.
    EXPECT_EQ(purse.pay(INT_MAX), INT_MAX) << "and clamps instead of wrapping";
    // The callback adds GUN_2 to the transaction that stores the new balance, so the gun and its
    // price are saved together.
    EXPECT_EQ(purse.setBalance(40, [](engine::PrefsTransaction& t) { t.setInt("GUN_2", 1); }), 40);
    EXPECT_EQ(store.getInt("COINS"), 40);
    EXPECT_EQ(store.getInt("GUN_2"), 1);
}

TEST(CoinPurse, WatchersHearSavedBalancesWhileTheirOwnersLive) {
    engine::World world;
    engine::PrefsStore store = engine::PrefsStore::inMemory();
    CoinPurse purse(store);
    std::vector<int> heardA, heardB;
    Owner& a = *world.createObject("A").addComponent<Owner>();
    Owner& b = *world.createObject("B").addComponent<Owner>();
    purse.watch(a, [&](std::int32_t v) { heardA.push_back(v); });
    purse.watch(b, [&](std::int32_t v) { heardB.push_back(v); });
    (void)purse.pay(10);
    world.destroy(a.gameObject());
    // A frame passes between the destruction and the next payment; a payment made before that
    // frame is not covered here.
    world.step(1.0f / 60.0f);
    (void)purse.pay(5);
    EXPECT_EQ(heardA, (std::vector<int>{10})) << "a destroyed owner's watcher is not called";
    EXPECT_EQ(heardB, (std::vector<int>{10, 15}));
}

TEST(CoinPurse, AChangeThatCannotBeSavedChangesNothing) {
    support::ScratchStoreFile file;
    engine::PrefsStore store = engine::PrefsStore::open(file.path()).store;
    ASSERT_TRUE(store.setInt("COINS", 500));
    engine::World world;
    CoinPurse purse(store);
    std::vector<int> heard;
    purse.watch(*world.createObject("Label").addComponent<Owner>(), [&](std::int32_t v) { heard.push_back(v); });

    // Armed after COINS = 500 is stored, and for GUN_2 alone. The coins could be written by
    // themselves, so the 500 below shows that the refused gun takes the balance change back with
    // it.
    support::failWritesOf(file.path(), "GUN_2");
    engine::LogCapture log;
    // 0 is a valid balance, so failure needs its own answer, std::nullopt.
    EXPECT_EQ(purse.setBalance(0, [](engine::PrefsTransaction& t) { t.setInt("GUN_2", 1); }), std::nullopt);
    EXPECT_EQ(purse.pay(100, [](engine::PrefsTransaction& t) { t.setInt("GUN_2", 1); }), std::nullopt);
    EXPECT_EQ(store.getInt("COINS"), 500) << "the coins are not taken when the gun cannot be given";
    EXPECT_FALSE(store.hasKey("GUN_2"));
    EXPECT_EQ(heard, (std::vector<int>{500, 500})) << "watchers hear the balance held, unchanged";
    EXPECT_EQ(log.lines().size(), 2u) << "each failure is said once";

    support::failWritesOf(file.path(), "COINS");
    // Without COINS in the store createIfAbsent() has to write; with 500 still there it would
    // return that and not meet the fault.
    ASSERT_TRUE(store.deleteAll());
    EXPECT_EQ(purse.createIfAbsent(1000), std::nullopt);
    EXPECT_FALSE(store.hasKey("COINS"));
}

} // namespace
