/*
 * Drives a sound manager and reads the results back from audio sources that count plays and keep
 * their play state. SoundFixture wires the manager to its sources in a quiet scene, and the tests
 * call it directly. The duck call tests go through duckCallTimes, which steps frames and turns
 * rises in the play count into scaled times, so the waits between calls can be measured.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/sound_manager.h"
#include "shell_fixture.h"

using game::SoundManager;
using game::testing::ShellWorld;

namespace {

// A sound manager with its six sources, made in code (no audio device needed:
// the sources keep their play state and count their plays).
struct SoundFixture {
    ShellWorld w;
    SoundManager* sm = nullptr;
    engine::AudioSource* click = nullptr;
    engine::AudioSource* menu = nullptr;
    engine::AudioSource* game = nullptr;
    engine::AudioSource* duck = nullptr;

    SoundFixture() {
        // An empty scene: no screen of the game runs to change the settings or the duck calls.
        w.world.activateScene(w.world.createScene("Quiet"));
        engine::GameObject& o = w.world.createObject("SoundManager");
        auto source = [&](const char* name) {
            engine::GameObject& child = w.world.createObject(name);
            child.transform().setParent(&o.transform());
            return child.addComponent<engine::AudioSource>();
        };
        click = source("Click");
        menu = source("Menu");
        game = source("Game");
        duck = source("Duck");
        sm = o.addComponent<SoundManager>();
        sm->buttonClickSound = click;
        sm->menuMusic = menu;
        sm->gameplayMusic = game;
        sm->duckSound = duck;
        w.world.step(1.0f / 60);
    }

    // Scaled times at which the duck sound was played during `seconds` of frames.
    std::vector<double> duckCallTimes(double seconds) {
        std::vector<double> times;
        // Counting from the present total leaves out calls made before this stretch of frames.
        int seen = duck->playCount();
        // The end is in unscaled time although the results are in scaled time: at time scale 0 the
        // loop still finishes.
        const double end = w.world.time().unscaledTime + seconds;
        while (w.world.time().unscaledTime < end) {
            w.world.step(1.0f / 60);
            for (; seen < duck->playCount(); ++seen) times.push_back(w.world.time().time);
        }
        return times;
    }
};

TEST(SoundManager, SurvivesSceneLoadsAndIsFoundAsInstance) {
    SoundFixture f;
    EXPECT_EQ(SoundManager::Instance(f.w.world), f.sm);
    ASSERT_TRUE(f.w.scenes->loadScene("Store"));
    EXPECT_EQ(SoundManager::Instance(f.w.world), f.sm) << "it marked itself to survive";
    EXPECT_TRUE(f.sm->alive());
}

TEST(SoundManager, ClickPlaysOnlyWhenSoundIsExactlyOne) {
    struct Case {
        bool present;
        int value;
        int plays;
    };
    // The value 2 shows that the setting is compared with 1, not taken as a flag. The last case
    // leaves the key unwritten, which must also mean silence.
    const Case cases[] = {{true, 1, 1}, {true, 0, 0}, {true, 2, 0}, {false, 0, 0}};
    for (const Case& c : cases) {
        SoundFixture f;
        if (c.present) f.w.prefs->setInt("SOUND", c.value);
        f.sm->ButtonClickSound();
        EXPECT_EQ(f.click->playCount(), c.plays) << "SOUND=" << c.value << " present=" << c.present;
    }
}

TEST(SoundManager, MusicPlaysAndPausesWithoutReadingTheSetting) {
    SoundFixture f;
    // A manager that read the setting would stay silent here, so checking MUSIC is up to the
    // caller.
    f.w.prefs->setInt("MUSIC", 0);
    f.sm->MenuMusic(true);
    EXPECT_TRUE(f.menu->isPlaying());
    f.sm->MenuMusic(false);
    EXPECT_TRUE(f.menu->isPaused());
    f.sm->GameMusic(true);
    EXPECT_TRUE(f.game->isPlaying());
    EXPECT_TRUE(f.menu->isPaused()) << "GameMusic leaves the menu music alone";
}

TEST(DuckCalls, EachCycleWaitsFiveToTenWholeSecondsThenCallsTwiceHalfASecondApart) {
    for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
        SoundFixture f;
        f.w.world.random().seed(seed);
        const double started = f.w.world.time().time;
        f.sm->StartDuckCalls();
        // The longest cycle is 10 + 0.5 + 1 = 11.5 s, so 60 s hold at least five cycles, or ten
        // calls; asking for eight leaves a margin.
        const std::vector<double> t = f.duckCallTimes(60);
        ASSERT_GE(t.size(), 8u) << "seed " << seed;
        const double frame = 1.0 / 60 + 1e-6;
        double cycleStart = started;
        // Calls are taken in pairs, and a lone first call at the end is skipped. With a cycle
        // starting at 0 and a wait of 7, the calls come at 7.0 and 7.5 and the next wait is
        // measured from 8.5.
        for (size_t i = 0; i + 1 < t.size(); i += 2) {
            const double wait = t[i] - cycleStart;
            const double whole = std::round(wait);
            EXPECT_GE(whole, 5) << "seed " << seed << " cycle " << i / 2;
            EXPECT_LE(whole, 10) << "seed " << seed << " cycle " << i / 2;
            EXPECT_NEAR(wait, whole, frame) << "the wait is a whole number of seconds";
            EXPECT_NEAR(t[i + 1] - t[i], 0.5, frame) << "the double call";
            cycleStart = t[i + 1] + 1.0; // one second after the second call the next cycle begins
        }
    }
}

TEST(DuckCalls, StandStillAtTimeScaleZero) {
    SoundFixture f;
    f.sm->StartDuckCalls();
    f.w.world.setTimeScale(0);
    EXPECT_TRUE(f.duckCallTimes(30).empty()) << "scaled waits must not advance while paused";
    f.w.world.setTimeScale(1);
    EXPECT_FALSE(f.duckCallTimes(12).empty());
}

TEST(DuckCalls, StopEndsTheLoopAtOnceAndAStartBeginsAfresh) {
    SoundFixture f;
    f.sm->StartDuckCalls();
    // The longest wait puts the second call at 10.5 s, so one double call is over by now. After
    // two waits of 5 the calls come at 5, 5.5 and 11.5, and the stop lands inside a pair.
    f.duckCallTimes(11.6); // into the double call or past it
    f.sm->StopDuckCalls();
    EXPECT_FALSE(f.sm->duckCallsRunning());
    EXPECT_TRUE(f.duckCallTimes(30).empty());

    const double restart = f.w.world.time().time;
    f.sm->StartDuckCalls();
    // Longer than the longest wait of 10 s, so a first call must fall within it.
    const std::vector<double> t = f.duckCallTimes(11);
    ASSERT_FALSE(t.empty());
    EXPECT_GE(t.front() - restart, 5 - 1e-6) << "a new loop starts with a fresh wait";
}

TEST(DuckCalls, StartingTwiceLeavesOneLoop) {
    SoundFixture f;
    f.sm->StartDuckCalls();
    f.sm->StartDuckCalls();
    EXPECT_EQ(f.w.world.tasks().runningCount(f.sm), 1u);
}

} // namespace
