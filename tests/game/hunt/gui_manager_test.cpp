// The level's referee: counters and the countdown as the player sees them,
// which outcome wins when several conditions meet, what each outcome saves,
// the back key in each state, and the duck-call loop across pauses.
#include "hunt_fixture.h"

#include "engine/app/screen.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "game/shell/game_state.h"
#include "game/shell/sound_manager.h"
#include "kit/fps/fps_state.h"
#include "tests/support/failing_writes.h"

namespace hunttest {
namespace {

using Kit = kit::fps::state::WeaponBehavior;
using GUIManager = game::state::GUIManager;

// Minutes and seconds are both rounded down, below zero too, which is why a clock just past its
// end reads oddly: -0.1 s lies in minute -1, and 59.9 s into it, so the text is "-01:59". In the
// same way -61 s is minute -2 plus 59 s.
TEST(Countdown, FloorsMinutesAndSecondsAsShown) {
    const std::pair<float, const char*> cases[] = {
        {65.0f, "01:05"}, {59.99f, "00:59"}, {0.5f, "00:00"}, {600.0f, "10:00"}, {-0.1f, "-01:59"}, {-61.0f, "-02:59"},
    };
    for (const auto& [seconds, want] : cases) EXPECT_EQ(game::GUIManager::countdownText(seconds), want) << seconds;
}

TEST_F(HuntTest, SetUpShowsThePlayPanelsAndTheStartingCounters) {
    game::state::StoreManager::selectedGunNumber = 2;
    // The arguments are map, level, ducks to hit and bullets; a fifth, used by other tests, is the
    // time in seconds. The gun number is set first because building the level is what puts that
    // gun in hand.
    buildLevel(1, 1, 10, 10);
    EXPECT_TRUE(shown(hud->controlsPanel) && shown(hud->gameplayPanel));
    EXPECT_FALSE(shown(hud->pausePanel) || shown(hud->levelCompletePanel) || shown(hud->levelFailPanel));
    EXPECT_EQ(hud->ducksTargetText->text, "0/10");
    EXPECT_EQ(hud->bulletsLeftText->text, "10/10") << "the allowance first, then what is left";
    // The gun number is used directly as an index into weaponOrder, so gun 2 is entry 2 and not
    // the second entry.
    EXPECT_EQ(hud->currentGun.get(), weapons->weaponOrder[2].get());
    EXPECT_EQ(weapons->currentWeapon, 2) << "the selected gun is in hand";
}

TEST_F(HuntTest, TheLastBulletOnTheLastDuckFails) {
    game::state::StoreManager::selectedGunNumber = 1;
    buildLevel(1, 1, 1, 1);
    // Both conditions are set by hand between two frames, so the next frame meets an empty gun and
    // a reached target together. The 60 frames are 1.2 s at 0.02 s each, long enough for either
    // outcome to come due, so the missing completion panel shows that failure wins and not just
    // that it was early.
    gunInHand().bulletsLeft = 0;
    GUIManager::ducksKilled = 1; // the same frame the duck is counted
    frames(60);
    EXPECT_TRUE(shown(hud->levelFailPanel));
    EXPECT_FALSE(shown(hud->levelCompletePanel));
    EXPECT_EQ(world.time().timeScale, 0.0f);
}

TEST_F(HuntTest, TimeRunningOutFailsAtOnceAndHoldsBackAPendingCompletion) {
    game::state::StoreManager::selectedGunNumber = 1;
    buildLevel(1, 1, 2, 5, 0.5f);
    GUIManager::ducksKilled = 2; // completion due in 1 s, but time is up in 0.5 s
    int frame = 0;
    // Counts frames until the panel appears: 0.5 s is 25 frames of 0.02 s, and the tolerance
    // allows 23 to 27. The limit of 100 ends the loop if the panel never comes.
    while (!shown(hud->levelFailPanel) && frame < 100) {
        frames(1);
        ++frame;
    }
    EXPECT_NEAR(frame * 0.02f, 0.5f, 0.05f) << "failed the moment the time ran out";
    // The level fails once the clock has dipped below zero, and the rounding down then shows
    // minute -1, so the first three characters are "-01".
    EXPECT_EQ(hud->timerText->text.substr(0, 3), "-01") << hud->timerText->text;
    frames(100);
    EXPECT_FALSE(shown(hud->levelCompletePanel)) << "the pending completion never comes due";
}

TEST_F(HuntTest, ACountThatPassesTheTargetInOneFrameNeverCompletes) {
    game::state::StoreManager::selectedGunNumber = 1;
    buildLevel(1, 1, 2, 5, 3);
    // The count jumps from 0 to 3 and is never seen equal to the target of 2. The first 100 frames
    // (2 s) outlast the completion's one-second delay but not the 3 s clock; the next 60 reach 3.2
    // s and pass it.
    GUIManager::ducksKilled = 3;
    frames(100);
    EXPECT_FALSE(shown(hud->levelCompletePanel));
    frames(60);
    EXPECT_TRUE(shown(hud->levelFailPanel)) << "it ends by time instead";
}

TEST_F(HuntTest, AProtectedBirdFailsEvenWhenTheTargetIsReached) {
    game::state::StoreManager::selectedGunNumber = 1;
    buildLevel(1, 1, 1, 5);
    // The hit bird and the reached target are both in place before a frame runs. The checks at 0.8
    // s and 1.2 s bracket the delay, so the failure must be neither immediate nor overtaken by the
    // completion.
    Kit::enemyHit = true;
    GUIManager::ducksKilled = 1;
    frames(40); // 0.8 s: nothing yet
    EXPECT_FALSE(shown(hud->levelFailPanel) || shown(hud->levelCompletePanel));
    frames(20);
    EXPECT_TRUE(shown(hud->levelFailPanel));
    EXPECT_FALSE(shown(hud->levelCompletePanel));
}

TEST_F(HuntTest, TheFailPanelSaysWhyTheLevelWasLost) {
    struct Case {
        const char* what;
        float time;
        bool emptyGun, birdHit, inWater;
        const char* reason;
    };
    // The clock of 60 s keeps time out of all cases but the first. The last two set two causes at
    // once and fix their order: a bird or the water is named ahead of the empty gun.
    const Case cases[] = {
        {"time up", 0.3f, false, false, false, "Time is up"},
        {"the gun empty", 60, true, false, false, "Out of bullets"},
        {"a protected bird", 60, false, true, false, "You shot a protected bird"},
        {"in the water", 60, false, false, true, "You fell into the water"},
        {"the last bullet on a protected bird", 60, true, true, false, "You shot a protected bird"},
        {"the last bullet, then into the water", 60, true, false, true, "You fell into the water"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::state::StoreManager::selectedGunNumber = 1;
        buildLevel(1, 1, 3, 5, c.time);
        // The gun can only be emptied after the level is built, since building loads it with the
        // level's 5 bullets.
        if (c.emptyGun) gunInHand().bulletsLeft = 0;
        Kit::enemyHit = c.birdHit;
        kit::fps::state::FPSPlayer::isCollidedWithWater = c.inWater;
        frames(75); // 1.5 s: past the 1.1 s delay, and past a 0.3 s clock
        ASSERT_TRUE(shown(hud->levelFailPanel));
        EXPECT_EQ(hud->failReasonText->text, c.reason);
        world.destroy(hud->gameObject());
        world.destroy(*player);
        // These flags are static and outlive the destroyed hud and player, so they are cleared by
        // hand. The failure also leaves timeScale at 0, and the next case's countdown would stand
        // still if it were not put back to 1.
        Kit::enemyHit = false;
        kit::fps::state::FPSPlayer::isCollidedWithWater = false;
        world.time().timeScale = 1;
        frames(1);
    }
}

struct OutcomeCase {
    const char* what;
    int level;
    bool complete;
    int coins;
    int successorBefore; // the next level's key before
    int successorAfter;
    bool nextShown;
    const char* paid; // the end panel's line
};

TEST_F(HuntTest, BothOutcomesPayTheLevelsCoinsAndCompletionOpensTheNextLevel) {
    const OutcomeCase cases[] = {
        {"a fail with hits", 4, false, 300, 0, 0, false, "300 coins from this hunt are in your purse"},
        {"a fail without hits", 4, false, 0, 0, 0, false, "No coins from this hunt"},
        {"a completion", 4, true, 200, 0, 1, true, "200 coins from this hunt are in your purse"},
        {"the last level", 15, true, 100, 0, 1, false, "100 coins from this hunt are in your purse"},
        {"an open successor", 4, true, 100, 1, 1, true, "100 coins from this hunt are in your purse"},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        services.prefs->setInt("COINS", 1000);
        // The key belongs to the level after the one played: level 4 of map 2 gives MAP_2_LEVEL_5.
        // For level 15 it is MAP_2_LEVEL_16, which is still set to 1 although no Next button is
        // offered.
        const std::string next = "MAP_2_LEVEL_" + std::to_string(c.level + 1);
        services.prefs->setInt(next, c.successorBefore);
        game::state::StoreManager::selectedGunNumber = 1;
        buildLevel(2, c.level, 3, 5);
        Kit::coinsOnHit = c.coins;
        // The outcome is called directly, so no delay has to pass and the checks can follow
        // without running a frame.
        if (c.complete) hud->LevelComplete();
        else hud->LevelFailed();
        // Coins are added to the purse whether the level was won or lost: a fail with 300 earned
        // turns 1000 into 1300 while the next level's key stays 0.
        EXPECT_EQ(services.prefs->getInt("COINS"), 1000 + c.coins);
        EXPECT_EQ(services.prefs->getInt(next), c.successorAfter);
        EXPECT_EQ(shown(hud->nextBtn), c.nextShown);
        EXPECT_EQ((c.complete ? hud->completeCoinsText : hud->failCoinsText)->text, c.paid);
        EXPECT_EQ((c.complete ? hud->failCoinsText : hud->completeCoinsText)->text, "") << "the other panel's line";
        EXPECT_EQ(world.time().timeScale, 0.0f);
        world.destroy(hud->gameObject());
        world.destroy(*player);
        world.time().timeScale = 1;
        frames(1);
    }
}

// A hunt whose store is a file, made before the world opens it.
struct StoreFile {
    support::ScratchStoreFile file;
};
// Base classes are constructed in the order listed, so StoreFile must stay ahead of HuntTest: the
// constructor below passes file.path() to HuntTest. As an ordinary member, the file would not
// exist yet at that point. It is also destroyed after HuntTest, so it outlives the fixture that
// uses it.
class HuntOnDiskTest : private StoreFile, public HuntTest {
protected:
    HuntOnDiskTest() : HuntTest(engine::PrefsStore::open(file.path()).store) {}
    const support::ScratchStoreFile& storeFile() const { return file; }
};

TEST_F(HuntOnDiskTest, AnOutcomeThatCannotBeSavedSaysSoOnItsPanelAndPaysNothing) {
    struct Case {
        const char* what;
        const char* failing; // the key whose writes fail
        bool complete;       // reached by the target, else by time running out
    };
    const Case cases[] = {
        {"a completion, the purse cannot be written", "COINS", true},
        {"a completion, the next level cannot be opened", "MAP_2_LEVEL_5", true},
        {"a fail as time runs out", "COINS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(services.prefs->setInt("COINS", 1000));
        ASSERT_TRUE(services.prefs->setInt("MAP_2_LEVEL_5", 0));
        game::state::StoreManager::selectedGunNumber = 1;
        // A completion gets 60 s so that the clock cannot interfere; a fail gets 0.3 s, which runs
        // out well within the 75 frames.
        buildLevel(2, 4, 1, 5, c.complete ? 60 : 0.3f);
        // Writes are made to fail only now, after the starting values are stored; earlier, the
        // ASSERTs on setInt above would stop the test.
        support::failWritesOf(storeFile().path(), c.failing);
        Kit::coinsOnHit = 300;
        if (c.complete) GUIManager::ducksKilled = 1;
        engine::LogCapture log;
        frames(75); // 1.5 s: past the completion's second, and the time is up
        const auto& panel = c.complete ? hud->levelCompletePanel : hud->levelFailPanel;
        ASSERT_TRUE(shown(panel)) << "the end panel shows all the same";
        const std::string line = (c.complete ? hud->completeCoinsText : hud->failCoinsText)->text;
        EXPECT_EQ(line, "The coins from this hunt could not be saved");
        EXPECT_EQ(line.find("in your purse"), std::string::npos);
        EXPECT_TRUE(log.contains("level: the result of map 2 level 4 could not be saved"));
        // Both keys are checked whichever one fails, because the result is saved as a whole or not
        // at all. In the second case only MAP_2_LEVEL_5 refuses the write, yet the 300 coins must
        // not reach the purse either.
        EXPECT_EQ(services.prefs->getInt("COINS"), 1000) << "nothing paid";
        EXPECT_EQ(services.prefs->getInt("MAP_2_LEVEL_5"), 0) << "nothing opened";

        // The next case begins by writing both keys again, so the block on this file has to be
        // lifted first.
        support::allowAllWrites(storeFile().path());
        world.destroy(hud->gameObject());
        world.destroy(*player);
        world.time().timeScale = 1;
        frames(1);
    }
}

TEST_F(HuntTest, TheBackKeyPausesResumesAndDoesNothingOnTheEndPanels) {
    game::state::StoreManager::selectedGunNumber = 1;
    buildLevel();
    auto* input = world.service<engine::Input>();
    // Press and release each get a frame of their own, so the next call arrives as a new press and
    // not as a key still held.
    const auto back = [&] {
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, true));
        frames(1);
        input->inject(engine::InputEvent::keyEvent(engine::Key::Escape, false));
        frames(1);
    };
    back();
    EXPECT_TRUE(shown(hud->pausePanel));
    EXPECT_EQ(world.time().timeScale, 0.0f);
    const float timer = hud->timer();
    frames(30);
    EXPECT_FLOAT_EQ(hud->timer(), timer) << "the countdown stands while paused";
    back();
    EXPECT_FALSE(shown(hud->pausePanel));
    EXPECT_TRUE(shown(hud->gameplayPanel));
    EXPECT_EQ(world.time().timeScale, 1.0f);
    hud->LevelComplete();
    back();
    EXPECT_TRUE(shown(hud->levelCompletePanel));
    EXPECT_FALSE(shown(hud->pausePanel));
}

TEST_F(HuntTest, LookingAwayInPlayPausesTheHuntAndLookingBackLeavesItPaused) {
    game::state::StoreManager::selectedGunNumber = 1;
    buildLevel();
    engine::Screen* screen = world.service<engine::Screen>();
    ASSERT_NE(screen, nullptr);
    frames(2);
    ASSERT_FALSE(shown(hud->pausePanel));
    screen->setFocus(false, true); // minimised: the focus went with it
    frames(1);
    EXPECT_TRUE(shown(hud->pausePanel));
    EXPECT_EQ(world.time().timeScale, 0.0f);
    screen->setFocus(true, false);
    frames(5);
    EXPECT_TRUE(shown(hud->pausePanel)) << "the player resumes when ready";
    hud->OnResumeClick();
    frames(1);
    EXPECT_FALSE(shown(hud->pausePanel));
    hud->LevelComplete();
    // This time the focus is lost without minimising. The hunt was resumed before completing, so a
    // pause panel here could only come from this loss of focus.
    screen->setFocus(false, false);
    frames(1);
    EXPECT_TRUE(shown(hud->levelCompletePanel));
    EXPECT_FALSE(shown(hud->pausePanel)) << "an end panel stays; nothing runs behind it to pause";
}

TEST_F(HuntTest, ASecondPressOfNextWhileTheLevelLoadsSkipsNoLevel) {
    game::state::StoreManager::selectedGunNumber = 1;
    buildLevel(1, 4);
    hud->LevelComplete();
    hud->OnNextLevelClick();
    // No frame runs between the two clicks, so the level change cannot yet have replaced the hud.
    // If each click counted, currentLevel would go from 4 to 6.
    hud->OnNextLevelClick(); // an impatient double click
    EXPECT_EQ(game::state::LevelsManager::currentLevel, 5);
}

TEST_F(HuntTest, AGunNumberThatNamesNoWeaponTakesGunOne) {
    // The capture has to exist before buildLevel, because the messages checked below are logged
    // while the level is being built.
    engine::LogCapture log;
    game::state::StoreManager::selectedGunNumber = 0; // a fresh process that never saw the store
    buildLevel();
    EXPECT_TRUE(log.contains("the selected gun 0 is not in the weapon list; taking gun 1"));
    EXPECT_EQ(weapons->currentWeapon, 1);
    EXPECT_EQ(hud->currentGun.get(), weapons->weaponOrder[1].get());
    EXPECT_TRUE(log.contains("First Gun=1"));
}

} // namespace
} // namespace hunttest
