// What a player looks for on the screens beyond the buttons: the gun in hand
// marked in the store, the purse and the gun in hand on the menu, the marsh
// named on the level panel, and a word when a reward is paid or no ad is ready.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/menu_manager.h"
#include "progression_fixture.h"

namespace {

using game::testing::fastAdsConfig;
using game::testing::ProgressionWorld;

// Checks the words and marks on the store, menu and level panel by looking up named objects in the
// world and reading their Text. Preferences are set before the scene opens, and a frame is stepped
// after a direct call on the store so that its widgets can catch up before they are read. A lookup
// without a result gives "(not shown)", which differs from the empty text that one menu case
// expects. Ad results are waited for with stepUntil(), since the networks run on their own
// threads.
std::string textOf(ProgressionWorld& w, const char* name) {
    engine::GameObject* o = w.world.find(name);
    const engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "(not shown)";
}
bool shown(ProgressionWorld& w, const char* name) { return w.world.find(name) != nullptr; }

TEST(ScreenInformation, TheStoreMarksOnlyTheGunInHand) {
    struct Case {
        const char* name;
        int inHand;          // "CURRENT_GUN_NUM"
        bool ownSecond;      // "GUN_2"
        int steps;           // NextPrevGun(+1) presses after start-up
        bool badge;
    };
    // With no steps the store shows the gun in hand, so the fourth case starts on gun 2 and has
    // the badge at once. The third separates owning from holding: gun 2 is owned and on view, but
    // gun 1 is in hand.
    const Case cases[] = {
        {"a fresh install: gun 1 is in hand", 1, false, 0, true},
        {"a gun not owned", 1, false, 1, false},
        {"owned but another is in hand", 1, true, 1, false},
        {"the second gun in hand, shown first", 2, true, 0, true},
        {"the second gun in hand, stepping to the third", 2, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressionWorld w;
        w.prefs->setInt("CURRENT_GUN_NUM", c.inHand);
        if (c.ownSecond) w.prefs->setInt("GUN_2", 1);
        w.open("Store");
        for (int i = 0; i < c.steps; ++i) w.store().NextPrevGun(1);
        w.frame();
        EXPECT_EQ(shown(w, "InHandBadge"), c.badge);
    }
    // Buying a gun makes it owned, not the one in hand.
    ProgressionWorld w;
    w.prefs->setInt("COINS", 1000);
    w.open("Store");
    w.store().NextPrevGun(1);
    w.store().BuyGun();
    EXPECT_FALSE(shown(w, "InHandBadge"));
}

TEST(ScreenInformation, WatchAdWithNoAdReadySaysSoAndAPaidRewardIsAnnounced) {
    {
        kit::adnet::AdsConfig none = fastAdsConfig();
        // Both networks must stay empty, so that neither can supply a rewarded ad when the other
        // has none.
        none.admob.rewarded.fill = kit::adnet::Fill::never();
        none.orvo.rewarded.fill = kit::adnet::Fill::never();
        ProgressionWorld w(none);
        w.open("Store");
        w.runFor(1.0);
        w.store().AddMoreCoins();
        w.frame();
        ASSERT_TRUE(shown(w, "StoreToast")) << "the press is answered";
        EXPECT_NE(textOf(w, "StoreToastText").find("No ad"), std::string::npos) << textOf(w, "StoreToastText");
        // This is world time stepped in frames of 1/60 s, not a real wait.
        w.runFor(3.5);
        EXPECT_FALSE(shown(w, "StoreToast")) << "the note goes by itself";
    }
    ProgressionWorld w;
    w.open("Store");
    ASSERT_TRUE(w.stepUntil([&] { return w.ads() && w.ads()->IsAdmobRewardedVideoLoaded(); }));
    // Read before the ad is asked for, so that the reward can be measured as a difference whatever
    // the starting purse.
    const int before = w.store().balance();
    w.store().AddMoreCoins();
    // The ad is closed only after its countdown has run out, the state in which the reward is due.
    ASSERT_TRUE(w.stepUntil([&] {
        auto f = w.adScreen().fullScreen();
        return f && f->countdownComplete;
    }));
    w.adScreen().pressClose();
    ASSERT_TRUE(w.stepUntil([&] { return w.store().balance() == before + 100; }));
    w.frame();
    ASSERT_TRUE(shown(w, "StoreToast"));
    EXPECT_NE(textOf(w, "StoreToastText").find("+100 coins"), std::string::npos) << textOf(w, "StoreToastText");
    // Checked while the note is still up; once it had gone, the result would say nothing about
    // overlap.
    EXPECT_EQ(w.clickable("SelectGunBtn"), engine::WidgetLookup::Status::Ready) << "the note covers no button";
    EXPECT_EQ(w.clickable("MoreCoinsBtn"), engine::WidgetLookup::Status::Ready) << "the note covers no button";

    // A purchase lowers the balance: that is no reward.
    w.store().NextPrevGun(1);
    w.prefs->setInt("COINS", 5000);
    // Loading the scene again makes a new store that starts with 5000 coins and without the reward
    // note. It is back on the gun in hand, so the step to the next gun is repeated.
    w.reopen("Store");
    w.store().NextPrevGun(1);
    w.store().BuyGun();
    w.frame();
    // Proves that the purchase went through; without it, the missing note below could just mean
    // that nothing was bought.
    EXPECT_EQ(textOf(w, "GunBuyContentText"), w.store().purchasedImg);
    EXPECT_FALSE(shown(w, "StoreToast")) << "a purchase lowers the balance: no reward note";
}

TEST(ScreenInformation, TheMenuShowsThePurseAndTheGunInHandAndTheLevelPanelNamesTheMarsh) {
    struct Case {
        int coins, gun;
        const char* gunLine;
    };
    // Gun 9 has no name to show, so its line is empty, and a purse of 0 is still written as "0".
    const Case cases[] = {{1000, 1, "In hand: Wren Pistol"}, {250, 2, "In hand: Marsh Revolver"}, {0, 9, ""}};
    for (const Case& c : cases) {
        ProgressionWorld w;
        // Marks the first launch as past. Otherwise the prize would be paid and change the purse,
        // as the block further down shows.
        w.prefs->setInt("FIRST_LAUNCH", 1);
        w.prefs->setInt("COINS", c.coins);
        w.prefs->setInt("CURRENT_GUN_NUM", c.gun);
        w.open("MainMenu");
        EXPECT_EQ(textOf(w, "MenuCoinsText"), std::to_string(c.coins));
        EXPECT_EQ(textOf(w, "MenuGunText"), c.gunLine);
    }
    {
        // The first-launch prize shows on the menu's purse as it is paid.
        ProgressionWorld w;
        w.open("MainMenu");
        EXPECT_EQ(textOf(w, "MenuCoinsText"), "0");
        // About 66 frames: the prize is paid a moment after the menu opens, so the purse reads 0
        // first and 1000 afterwards.
        w.runFor(1.1);
        EXPECT_EQ(textOf(w, "MenuCoinsText"), "1000");
    }
    const char* names[] = {"WILLOW FEN", "SUNSET REEDS", "MISTY MOOR"};
    for (int map = 1; map <= 3; ++map) {
        ProgressionWorld w;
        w.open("LevelSelection");
        w.levels().SelectMap(map);
        EXPECT_EQ(textOf(w, "LevelsTitle"), names[map - 1]);
    }
}

} // namespace
