// The gun store as the player meets it: the real "Store" scene, presses on
// its buttons through the user interface, the splash's sound and ad managers,
// and the ad networks on their fast test configuration.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression_fixture.h"
#include "tests/support/failing_writes.h"

namespace {

using game::StoreManager;
using game::testing::ProgressionWorld;
using Status = engine::WidgetLookup::Status;

// One row of the expected list: the name the screen must show and the price in coins. Gun numbers
// start at 1, so gun n is row n - 1; gun 3 is kGuns[2], the Heron Carbine at 1000.
struct Gun {
    const char* name;
    int price;
};
// The scene's list, in order.
const Gun kGuns[] = {{"Wren Pistol", 0}, {"Marsh Revolver", 500}, {"Heron Carbine", 1000},
                     {"Osprey Rifle", 2000}, {"Bittern 12-Gauge", 3500}};
// Written by hand, so it has to change together with the rows above: the loops below run to this
// number and index kGuns with it, and a larger value would read past the end.
constexpr int kGunCount = 5;

// A missing object or label gives a placeholder text holding its name, so the comparison fails
// with a readable message instead of crashing on a null pointer.
std::string textOf(ProgressionWorld& w, const char* name) {
    engine::GameObject* o = w.world.find(name);
    engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "(no text " + std::string(name) + ")";
}
// A button the scene left unwired counts as unusable, which lets the end-of-list checks fail
// cleanly rather than dereference an empty reference.
bool usable(const engine::Ref<engine::Button>& b) { return b && b->interactable; }

// Everything the screen shows of gun `number` (owned or not), and the step buttons.
void expectShowing(ProgressionWorld& w, int number, bool owned) {
    // The checks sit in a helper called from many loops, so the trace is what tells which gun a
    // failure belongs to.
    SCOPED_TRACE("gun " + std::to_string(number));
    StoreManager& s = w.store();
    EXPECT_EQ(s.currentGun(), number);
    EXPECT_EQ(textOf(w, "GunNameText"), kGuns[number - 1].name);
    EXPECT_EQ(s.gunImage->sprite, "gun_" + std::to_string(number));
    // Goes through all five panels, not just the expected one, so a panel left open by the
    // previous step is caught as well.
    for (int n = 1; n <= kGunCount; ++n)
        EXPECT_EQ(w.shown("Gun" + std::to_string(n) + "Stats"), n == number) << "statistics of gun " << n;
    // Ownership flips three widgets together: the select button for an owned gun, the buy button
    // and the price box for the others.
    EXPECT_EQ(w.shown("SelectGunBtn"), owned);
    EXPECT_EQ(w.shown("BuyGunBtn"), !owned);
    EXPECT_EQ(w.shown("GunPriceBox"), !owned);
    // The price text itself must be emptied for an owned gun; hiding the box around it is not
    // enough to pass.
    EXPECT_EQ(s.gunPriceText->text, owned ? "" : std::to_string(kGuns[number - 1].price));
    // The list does not wrap: gun 1 has no previous button and gun 5 no next one, while guns 2 to
    // 4 have both.
    EXPECT_EQ(usable(s.prevGunBtn), number != 1);
    EXPECT_EQ(usable(s.nextGunBtn), number != kGunCount);
}

TEST(GunStore, AFreshInstallOpensOnGunOneOwnedWithTheFirstLaunchCoins) {
    ProgressionWorld w;
    w.open("MainMenu");
    w.runFor(1.1); // the first-launch prize
    w.reopen("Store");
    expectShowing(w, 1, true);
    EXPECT_EQ(w.store().balance(), 1000);
    EXPECT_EQ(textOf(w, "TotalCoinsText"), "1000");
    EXPECT_EQ(w.clickable("PrevGunBtn"), Status::NotInteractable);
    EXPECT_EQ(w.clickable("SelectGunBtn"), Status::Ready);
    EXPECT_FALSE(w.shown("GunBuyStatusPanel"));
    EXPECT_FALSE(w.shown("LoadingPanel"));
    EXPECT_EQ(w.prefs->getInt("CURRENT_GUN_NUM"), 1);
    for (int n = 1; n <= kGunCount; ++n) EXPECT_EQ(w.prefs->getInt("GUN_" + std::to_string(n)), n == 1 ? 1 : 0) << n;
    EXPECT_FALSE(w.prefs->hasKey("GUN_6")) << "keys only for the guns of the list";
}

TEST(GunStore, AStoreOpenedWithinASecondOfTheFirstMenuShowsNoCoins) {
    ProgressionWorld w;
    w.open("MainMenu");
    // Half a second in the menu and one second in the store make 1.5 s, more than the 1.1 s that
    // earned the prize in the test above. A key still absent therefore means the prize was dropped
    // by leaving the menu, not merely delayed.
    w.runFor(0.5);
    w.reopen("Store");
    w.runFor(1);
    EXPECT_FALSE(w.prefs->hasKey("COINS"));
    EXPECT_EQ(textOf(w, "TotalCoinsText"), "0");
}

TEST(GunStore, SteppingWalksTheListAndItsEndsDisableTheButtons) {
    ProgressionWorld w;
    // The test counts click sounds, so sound is set on before the scene opens.
    w.prefs->setInt("SOUND", 1);
    w.open("Store");
    const int before = clicks(w);
    for (int n = 2; n <= kGunCount; ++n) {
        ASSERT_TRUE(w.click("NextGunBtn"));
        expectShowing(w, n, false);
    }
    EXPECT_EQ(w.clickable("NextGunBtn"), Status::NotInteractable) << "no wrap-around past the last gun";
    // On the way back only gun 1 is owned, hence n == 1 as the ownership expected at each stop.
    for (int n = kGunCount - 1; n >= 1; --n) {
        ASSERT_TRUE(w.click("PrevGunBtn"));
        expectShowing(w, n, n == 1);
    }
    // Four steps up and four down give 2 * (5 - 1) = 8 clicks. Asking whether the disabled button
    // is clickable must not add one.
    EXPECT_EQ(clicks(w), before + 2 * (kGunCount - 1)) << "every step clicks";
}

TEST(GunStore, StartUpCountsAnyNonZeroKeyAsOwnedButBrowsingOnlyOne) {
    ProgressionWorld w;
    w.prefs->setInt("CURRENT_GUN_NUM", 3);
    // A value of 2 tells the two ownership tests apart: opening on gun 3 shows it as owned, but
    // stepping to gun 4 and back shows it as unowned, because browsing accepts only 1.
    w.prefs->setInt("GUN_3", 2);
    w.open("Store");
    expectShowing(w, 3, true);
    ASSERT_TRUE(w.click("NextGunBtn"));
    ASSERT_TRUE(w.click("PrevGunBtn"));
    expectShowing(w, 3, false);
    EXPECT_EQ(w.prefs->getInt("GUN_3"), 2) << "no key is rewritten by browsing";
}

TEST(GunStore, ABuyIsComparedWithThePrice) {
    struct Case {
        const char* name;
        int coins;
        bool bought;
        int left;
    };
    // The three balances straddle the price of 1000: 999 is refused and kept whole, 1000 leaves 0,
    // and 1500 leaves 500. The middle row fails if the comparison is strict.
    const Case cases[] = {
        {"one coin short", 999, false, 999},
        {"exactly the price", 1000, true, 0},
        {"more than the price", 1500, true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressionWorld w;
        w.prefs->setInt("COINS", c.coins);
        w.prefs->setInt("CURRENT_GUN_NUM", 3); // the Heron Carbine, 1000 coins
        w.open("Store");
        ASSERT_TRUE(w.click("BuyGunBtn"));
        EXPECT_TRUE(w.shown("GunBuyStatusPanel"));
        // Despite their names, purchasedImg and notEnoughCashImg are compared here with the
        // message's text.
        EXPECT_EQ(textOf(w, "GunBuyContentText"), c.bought ? w.store().purchasedImg : w.store().notEnoughCashImg);
        // The balance lives in three places, the preference, the store's own copy and the label,
        // and a purchase has to keep them equal.
        EXPECT_EQ(w.prefs->getInt("COINS"), c.left);
        EXPECT_EQ(w.store().balance(), c.left);
        EXPECT_EQ(textOf(w, "TotalCoinsText"), std::to_string(c.left));
        EXPECT_EQ(w.prefs->getInt("GUN_3"), c.bought ? 1 : 0);
        EXPECT_EQ(w.shown("SelectGunBtn"), c.bought) << "the select button shows at once";
        EXPECT_EQ(w.shown("BuyGunBtn"), !c.bought);
        EXPECT_EQ(w.shown("GunPriceBox"), !c.bought);
        EXPECT_EQ(w.store().gunPriceText->text, c.bought ? "" : "1000");
        if (c.bought) {
            // The message covers the screen until it is closed: a press on
            // the select button lands on it.
            const engine::WidgetLookup under = w.ui->locate("SelectGunBtn");
            EXPECT_EQ(under.status, engine::WidgetLookup::Status::Covered) << under.detail;
            // Presses the very point where the select button lies. No scene load and a selected
            // number still at 0 show that the press did not get through to it.
            w.pressAt(under.point);
            EXPECT_FALSE(w.scenes->loading());
            EXPECT_EQ(game::state::StoreManager::selectedGunNumber, 0);
        }
        ASSERT_TRUE(w.click("BuyStatusOk"));
        EXPECT_FALSE(w.shown("GunBuyStatusPanel"));
        if (c.bought) {
            ASSERT_TRUE(w.click("SelectGunBtn"));
            EXPECT_EQ(game::state::StoreManager::selectedGunNumber, 3);
        }
    }
}

TEST(GunStore, ABuyThatCannotBeSavedTakesNoCoinsGivesNoGunAndClaimsNothing) {
    // A purchase writes two keys, the gun and the coins. Failing each in turn shows that it is all
    // or nothing whichever of the writes breaks.
    for (const char* failing : {"GUN_3", "COINS"}) {
        SCOPED_TRACE(std::string("writes of ") + failing + " fail");
        // Declared before the world so that it is destroyed after it: the world's preference store
        // is open on this file.
        support::ScratchStoreFile file;
        ProgressionWorld w(game::testing::fastAdsConfig(), engine::PrefsStore::open(file.path()).store);
        ASSERT_TRUE(w.prefs->setInt("COINS", 1500));
        ASSERT_TRUE(w.prefs->setInt("CURRENT_GUN_NUM", 3)); // the Heron Carbine, 1000 coins
        w.open("Store");
        // Writes start failing only once the coins and the gun number are stored and the scene is
        // open, so the purchase alone meets the failure.
        support::failWritesOf(file.path(), failing);
        ASSERT_TRUE(w.click("BuyGunBtn"));
        EXPECT_TRUE(w.log.contains("store: the purchase of gun 3 could not be saved"));
        EXPECT_EQ(w.prefs->getInt("COINS"), 1500);
        EXPECT_EQ(w.prefs->getInt("GUN_3"), 0);
        EXPECT_EQ(w.store().balance(), 1500);
        EXPECT_EQ(textOf(w, "TotalCoinsText"), "1500");
        EXPECT_FALSE(w.shown("GunBuyStatusPanel")) << "no \"Purchased!\"";
        EXPECT_TRUE(w.shown("BuyGunBtn"));
        EXPECT_FALSE(w.shown("SelectGunBtn"));

        support::allowAllWrites(file.path()); // the disk has room again: the same press buys
        ASSERT_TRUE(w.click("BuyGunBtn"));
        EXPECT_EQ(textOf(w, "GunBuyContentText"), w.store().purchasedImg);
        // 1500 - 1000 = 500: the price is taken once, so the failed attempt left no hidden charge
        // behind.
        EXPECT_EQ(w.prefs->getInt("COINS"), 500);
        EXPECT_EQ(w.prefs->getInt("GUN_3"), 1);
    }
}

TEST(GunStore, TheMessageStaysThroughSteppingAndItsCloseButtonShutsIt) {
    ProgressionWorld w;
    w.open("Store");
    w.store().NextPrevGun(1);
    w.store().BuyGun(); // no coins
    ASSERT_TRUE(w.shown("GunBuyStatusPanel"));
    // Steps by calling the store directly, because the open message covers the screen and would
    // take a press meant for the next button.
    w.store().NextPrevGun(1);
    w.frame();
    EXPECT_TRUE(w.shown("GunBuyStatusPanel")) << "stepping does not touch the message";
    ASSERT_TRUE(w.click("BuyStatusClose"));
    EXPECT_FALSE(w.shown("GunBuyStatusPanel"));
    // Two steps from gun 1 reach gun 3, so the second one did take effect while the message was
    // open.
    expectShowing(w, 3, false);
}

TEST(GunStore, ARewardedAdPaysIntoTheShownBalanceAndTheNextPurchaseSpendsIt) {
    ProgressionWorld w;
    w.prefs->setInt("COINS", 400);
    w.prefs->setInt("CURRENT_GUN_NUM", 2); // the Marsh Revolver, 500 coins
    w.open("Store");
    // The ad has to be loaded before the press; without one the button only clicks and nothing
    // would be paid.
    ASSERT_TRUE(w.stepUntil([&] { return w.ads()->IsAdmobRewardedVideoLoaded(); }));
    w.ads()->currentRewardAdType = game::RewardAdType::SkipLevel; // left by some other screen
    ASSERT_TRUE(w.click("MoreCoinsBtn"));
    // The reward type is a field of the ad manager that other screens also set, so the button must
    // overwrite it before the ad shows. Otherwise the stale SkipLevel would still stand when the
    // reward falls due.
    EXPECT_EQ(w.ads()->currentRewardAdType, game::RewardAdType::FixedCoins);
    ASSERT_TRUE(w.adScreen().fullScreen());
    EXPECT_EQ(w.adScreen().fullScreen()->kind, kit::adnet::FullScreenKind::RewardedVideo);
    ASSERT_TRUE(w.stepUntil([&] { return textOf(w, "TotalCoinsText") == "500"; })) << "paid when the ad has run";
    EXPECT_EQ(w.prefs->getInt("COINS"), 500);
    // The close is tried on successive steps until the ad accepts it. The buy button can be
    // pressed only after that.
    ASSERT_TRUE(w.stepUntil([&] { return w.adScreen().pressClose(); }));

    ASSERT_TRUE(w.click("BuyGunBtn"));
    EXPECT_EQ(textOf(w, "GunBuyContentText"), w.store().purchasedImg);
    // The gun costs 500 and the player began with 400, so the purchase passes only with the reward
    // of 100 in the store's balance: 400 + 100 - 500 = 0.
    EXPECT_EQ(w.prefs->getInt("COINS"), 0);
    EXPECT_EQ(textOf(w, "TotalCoinsText"), "0");
    EXPECT_EQ(w.prefs->getInt("GUN_2"), 1);
}

TEST(GunStore, WithNoRewardedAdReadyTheMoreCoinsButtonOnlyClicks) {
    kit::adnet::AdsConfig config = game::testing::fastAdsConfig();
    // Both networks are told never to fill, so neither can supply a rewarded ad in place of the
    // other.
    config.admob.rewarded.fill = kit::adnet::Fill::never();
    config.orvo.rewarded.fill = kit::adnet::Fill::never();
    ProgressionWorld w(config);
    w.prefs->setInt("COINS", 400);
    w.prefs->setInt("SOUND", 1);
    w.open("Store");
    w.runFor(2.5); // the loaders have asked, and been refused
    ASSERT_FALSE(w.ads()->IsAdmobRewardedVideoLoaded());
    const int before = clicks(w);
    ASSERT_TRUE(w.click("MoreCoinsBtn"));
    // A few frames give an ad the chance to appear before its absence is checked.
    w.frames(3);
    EXPECT_FALSE(w.adScreen().fullScreen());
    EXPECT_EQ(clicks(w), before + 1);
    EXPECT_EQ(w.prefs->getInt("COINS"), 400);
}

TEST(GunStore, SelectingShowsALoadedInterstitialFirstAndTheNextVisitOpensOnTheGun) {
    for (bool interstitialFills : {true, false}) {
        SCOPED_TRACE(interstitialFills ? "an interstitial is loaded" : "no interstitial");
        kit::adnet::AdsConfig config = game::testing::fastAdsConfig();
        if (!interstitialFills) config.admob.interstitial.fill = kit::adnet::Fill::never();
        ProgressionWorld w(config);
        // Gun 2 must be owned beforehand, or stepping to it would show the buy button and there
        // would be nothing to select.
        w.prefs->setInt("GUN_2", 1);
        w.open("Store");
        if (interstitialFills) ASSERT_TRUE(w.stepUntil([&] { return w.ads()->IsAdmobInterstitialLoaded(); }));
        else w.runFor(2.5);
        ASSERT_TRUE(w.click("NextGunBtn"));
        ASSERT_TRUE(w.click("SelectGunBtn"));
        EXPECT_EQ(game::state::StoreManager::selectedGunNumber, 2);
        EXPECT_EQ(w.prefs->getInt("CURRENT_GUN_NUM"), 2);
        // The ad was asked for in the handler, while the store is still the scene.
        EXPECT_EQ(w.activeScene(), "Store");
        EXPECT_TRUE(w.shown("LoadingPanel"));
        // Holds in both runs: the loaded ad was consumed by showing it, and in the other run none
        // was ever filled.
        EXPECT_FALSE(w.ads()->IsAdmobInterstitialLoaded()) << "a shown interstitial is used up";
        ASSERT_TRUE(w.waitForScene("LevelSelection"));
        const auto ad = w.adScreen().fullScreen();
        EXPECT_EQ(ad.has_value(), interstitialFills) << "the ad is over the level screen as it opens";
        if (ad) {
            EXPECT_EQ(ad->kind, kit::adnet::FullScreenKind::Interstitial);
        }

        w.reopen("Store");
        expectShowing(w, 2, true);
    }
}

TEST(GunStore, TheBackKeyAndTheBackButtonLoadTheMainMenu) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        ProgressionWorld w;
        w.prefs->setInt("SOUND", 1);
        w.open("Store");
        const int before = clicks(w);
        if (key) w.backKey();
        else ASSERT_TRUE(w.click("StoreBackBtn"));
        // The key has to sound the same single click as the button.
        EXPECT_EQ(clicks(w), before + 1);
        EXPECT_EQ(w.activeScene(), "Store");
        EXPECT_TRUE(w.shown("LoadingPanel")) << "the store is left behind its loading panel";
        ASSERT_TRUE(w.waitForScene("MainMenu"));
    }
}

TEST(GunStore, AStoredGunNumberOutsideTheListShowsGunOneUntilAGunIsSelected) {
    // Two values below the list and two above it; 0 and 6 are the nearest misses on either side of
    // the valid 1 to 5.
    for (int stored : {0, -3, kGunCount + 1, 99}) {
        SCOPED_TRACE("CURRENT_GUN_NUM " + std::to_string(stored));
        ProgressionWorld w;
        w.prefs->setInt("CURRENT_GUN_NUM", stored);
        w.open("Store");
        expectShowing(w, 1, true);
        const std::string line = "store: \"CURRENT_GUN_NUM\" is " + std::to_string(stored) + ", not a gun from 1 to 5; showing gun 1";
        // Exactly one line for opening the scene, counted before any stepping.
        EXPECT_EQ(w.log.count(line), 1u);
        EXPECT_EQ(w.prefs->getInt("CURRENT_GUN_NUM"), stored) << "left as it is";
        ASSERT_TRUE(w.click("NextGunBtn"));
        expectShowing(w, 2, false);
        ASSERT_TRUE(w.click("PrevGunBtn"));
        EXPECT_EQ(w.prefs->getInt("CURRENT_GUN_NUM"), stored) << "browsing does not write it";
        ASSERT_TRUE(w.click("SelectGunBtn"));
        EXPECT_EQ(w.prefs->getInt("CURRENT_GUN_NUM"), 1) << "selecting writes the gun shown";
        EXPECT_EQ(game::state::StoreManager::selectedGunNumber, 1);
    }
}

TEST(GunStore, TheLastStoredGunOpensWithOnlyThePreviousButtonUsable) {
    ProgressionWorld w;
    w.prefs->setInt("CURRENT_GUN_NUM", kGunCount);
    w.prefs->setInt("GUN_5", 1);
    w.open("Store");
    expectShowing(w, kGunCount, true);
    // The out-of-range message quotes this key, so its absence shows that 5, the upper bound, is
    // accepted as stored.
    EXPECT_FALSE(w.log.contains("CURRENT_GUN_NUM"));
}

TEST(GunStore, AStepTheListCannotTakeIsRefused) {
    ProgressionWorld w;
    w.open("Store");
    // From gun 1 a step of -1 asks for gun 0 and a step of 5 for gun 6. Both are refused with a
    // log line, and the gun shown stays as it was.
    w.store().NextPrevGun(-1); // a button bound with a wrong step
    w.store().NextPrevGun(kGunCount);
    expectShowing(w, 1, true);
    EXPECT_EQ(w.log.count("store: no gun 0 to step to from gun 1"), 1u);
    EXPECT_EQ(w.log.count("store: no gun 6 to step to from gun 1"), 1u);
}

} // namespace
