// The store's side of the coin purse: paying rewards into "COINS", the label,
// the class-wide Instance and a reward that arrives after the store has gone.
#include <climits>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/progression/store_manager.h"
#include "game/shell/coin_purse.h"
#include "tests/game/shell/shell_fixture.h"

namespace {

using game::StoreManager;

// The shell's world (a preference store and the coin purse) and a store
// component whose label is a Text.
struct PurseWorld {
    PurseWorld() {
        // Instance is class-wide and outlasts a single test, so each world begins by clearing it.
        StoreManager::Instance = nullptr;
        // The label must exist before addStore runs, since addStore wires it into the store.
        label = world.createObject("TotalCoinsText").addComponent<engine::Text>();
        store = addStore();
    }
    // May be called again for a second store: each new one becomes Instance, and all of them share
    // the one label.
    StoreManager* addStore() {
        StoreManager* s = world.createObject("StoreManager").addComponent<StoreManager>();
        s->totalCoinsText = label;
        return s;
    }
    // Has to stay the first member. The members below are initialised from it in order of
    // declaration, so moving it down would make them read an object not yet built.
    game::testing::ShellWorld shell;
    engine::World& world = shell.world;
    engine::PrefsStore* prefs = shell.prefs;
    game::CoinPurse* purse = shell.services.purse; // the ad manager's reward path
    engine::Text* label = nullptr;
    StoreManager* store = nullptr;
};

TEST(StorePurse, AddRewardReadsCoinsAfreshAddsAndShowsTheSum) {
    struct Case {
        const char* name;
        std::optional<int> stored; // nullopt: "COINS" absent
        int cash;
        int expected;
    };
    // The last rows sit at the edges of int: INT_MAX - 50 plus 100 would overflow by 50 and
    // INT_MIN + 10 minus 100 would underflow by 90, so the sum is expected to stop at the limit
    // instead of wrapping.
    const Case cases[] = {
        {"250 plus 100", 250, 100, 350},
        {"absent reads as 0", std::nullopt, 100, 100},
        {"a negative amount lowers the balance", 250, -100, 150},
        {"saturates at the top", INT_MAX - 50, 100, INT_MAX},
        {"already at the top", INT_MAX, 100, INT_MAX},
        {"saturates at the bottom", INT_MIN + 10, -100, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurseWorld w;
        // Stored after the store was created, so a store adding to a balance it remembered would
        // miss these coins.
        if (c.stored) w.prefs->setInt("COINS", *c.stored);
        w.store->AddReward(c.cash);
        EXPECT_EQ(w.prefs->getInt("COINS"), c.expected);
        EXPECT_EQ(w.store->balance(), c.expected);
        EXPECT_EQ(w.label->text, std::to_string(c.expected));
    }
}

TEST(StorePurse, ARewardCountsInFullAfterAnotherWriteOfCoins) {
    PurseWorld w;
    w.prefs->setInt("COINS", 250);
    w.store->AddReward(100);
    w.prefs->setInt("COINS", 1000); // a level result written since the store started
    w.store->AddReward(100);
    // The second reward adds to the 1000 now stored, giving 1100. Adding to the 350 left by the
    // first reward would give 450 and lose the level result.
    EXPECT_EQ(w.prefs->getInt("COINS"), 1100);
    EXPECT_EQ(w.label->text, "1100");
}

TEST(StorePurse, APurchaseAfterARewardIsDeductedFromTheBalanceThatIncludesIt) {
    PurseWorld w;
    w.prefs->setInt("COINS", 250);
    // Paid through the purse and not through the store, yet the store's own balance must rise to
    // 350. A stale balance would fail the comparison with 300 below; the right one leaves 350 -
    // 300 = 50.
    w.purse->pay(100); // the ad manager's reward
    const int price = 300;
    // The purchase compares with and deducts from the store's own balance, as buying a gun does.
    ASSERT_GE(w.store->balance(), price) << "the reward is in the balance the store holds";
    w.prefs->setInt("COINS", w.store->balance() - price);
    EXPECT_EQ(w.prefs->getInt("COINS"), 50);
}

TEST(StorePurse, InstanceIsTheStoreCreatedLast) {
    PurseWorld w;
    EXPECT_EQ(StoreManager::Instance.get(), w.store);
    StoreManager* second = w.addStore();
    EXPECT_EQ(StoreManager::Instance.get(), second);
    w.prefs->setInt("COINS", 10);
    w.purse->pay(100);
    // The purse pays on top of the stored 10 and passes the sum of 110 to the second store, the
    // current Instance.
    EXPECT_EQ(second->balance(), 110);
    EXPECT_EQ(w.store->balance(), 0) << "only the live Instance is refreshed";
}

TEST(StorePurse, ARewardAfterTheStoreIsGoneStillLandsInCoins) {
    PurseWorld w;
    w.prefs->setInt("COINS", 250);
    w.world.destroy(w.store->gameObject());
    w.world.destroy(w.label->gameObject());
    w.world.step(1.0f / 60.0f);
    EXPECT_FALSE(StoreManager::Instance) << "a store whose scene was left reads as empty";
    // The purse returns the new balance, 250 + 100 = 350, without needing a store to write it.
    EXPECT_EQ(w.purse->pay(100), std::optional<std::int32_t>(350));
    EXPECT_EQ(w.prefs->getInt("COINS"), 350);
}

TEST(StorePurse, TheLabelMayGoWhileTheStoreStays) {
    PurseWorld w;
    w.prefs->setInt("COINS", 250);
    w.world.destroy(w.label->gameObject());
    w.world.step(1.0f / 60.0f);
    // With the label destroyed, the reward must still update the preference and the store's
    // balance and skip only the text.
    w.store->AddReward(100);
    EXPECT_EQ(w.store->balance(), 350);
    EXPECT_EQ(w.prefs->getInt("COINS"), 350);
}

TEST(StorePurse, TheStoreSceneWiresTheLabelAndALeftStoreIsNotTouched) {
    // Cleared first, so a store found after loading can only have come from the scene.
    StoreManager::Instance = nullptr;
    game::testing::ShellWorld shell;
    engine::World& world = shell.world;
    engine::PrefsStore* prefs = shell.prefs;
    game::CoinPurse& purse = *shell.services.purse;
    ASSERT_TRUE(shell.scenes->loadScene("Store"));
    StoreManager* store = StoreManager::Instance.get();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->totalCoinsText) << "the scene file wires the coin label";
    prefs->setInt("COINS", 250);
    purse.pay(100);
    EXPECT_EQ(store->totalCoinsText->text, "350");

    world.activateScene(world.createScene("Elsewhere")); // the player leaves the store
    world.step(1.0f / 60.0f);
    EXPECT_FALSE(StoreManager::Instance);
    // Pays with no store left: 350 + 100 = 450. The local store pointer refers to a component that
    // is gone by now, so only the preference may be checked from here on.
    purse.pay(100);
    EXPECT_EQ(prefs->getInt("COINS"), 450);
}

} // namespace
