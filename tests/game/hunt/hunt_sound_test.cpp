// The level's music and duck calls: each obeys its own setting, and a setting
// of 0 means the level leaves that sound as it found it (neither started nor
// stopped); pausing and resuming never leaves two duck-call loops running.
#include "hunt_fixture.h"

#include <cmath>
#include <vector>

#include "game/shell/game_state.h"

namespace hunttest {
namespace {

struct Settings {
    int music;
    int sound;
};

class HuntSoundTest : public HuntTest, public testing::WithParamInterface<Settings> {
protected:
    void SetUp() override {
        game::state::StoreManager::selectedGunNumber = 1;
        services.prefs->setInt("MUSIC", GetParam().music);
        services.prefs->setInt("SOUND", GetParam().sound);
        addSoundManager();
        frames(1);
        menuMusic->play(); // as the menu left it
    }
};

TEST_P(HuntSoundTest, EachSoundFollowsItsOwnSettingAndZeroLeavesItAlone) {
    const bool music = GetParam().music == 1, calls = GetParam().sound == 1;
    buildLevel(2);
    EXPECT_EQ(gameMusic->isPlaying(), music);
    EXPECT_EQ(menuMusic->isPlaying(), !music) << "the menu's music is stopped only when music is on";
    EXPECT_EQ(sound->duckCallsRunning(), calls);

    if (!calls) sound->StartDuckCalls(); // a loop someone else runs: the pause must not stop it
    hud->OnPauseClick();
    EXPECT_EQ(menuMusic->isPlaying(), true);
    EXPECT_EQ(gameMusic->isPlaying(), false);
    EXPECT_EQ(sound->duckCallsRunning(), !calls);

    if (!calls) sound->StopDuckCalls(); // and the resume must not start one
    hud->OnResumeClick();
    EXPECT_EQ(gameMusic->isPlaying(), music);
    EXPECT_EQ(sound->duckCallsRunning(), calls);
}

INSTANTIATE_TEST_SUITE_P(MusicAndSound, HuntSoundTest,
                         testing::Values(Settings{1, 1}, Settings{0, 1}, Settings{1, 0}, Settings{0, 0}),
                         [](const auto& info) {
                             return "Music" + std::to_string(info.param.music) + "Sound" +
                                    std::to_string(info.param.sound);
                         });

class DuckCallTest : public HuntTest {};

TEST_F(DuckCallTest, SeveralPausesLeaveOneLoop) {
    game::state::StoreManager::selectedGunNumber = 1;
    addSoundManager();
    buildLevel(1);
    for (int i = 0; i < 4; ++i) {
        frames(30);
        hud->OnPauseClick();
        frames(10);
        hud->OnResumeClick();
    }
    ASSERT_TRUE(sound->duckCallsRunning());
    // One loop calls twice half a second apart, then waits 5 to 10 s and one more:
    // any other gap means two loops are calling over each other.
    std::vector<double> times;
    int seen = duckCall->playCount();
    for (int i = 0; i < 50 * 60; ++i) {
        frames(1);
        for (; seen < duckCall->playCount(); ++seen) times.push_back(world.time().time);
    }
    ASSERT_GE(times.size(), 8u);
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        const bool pair = std::abs(gap - 0.5) < 0.05, cycle = gap > 6.0 - 0.05;
        EXPECT_TRUE(i % 2 == 1 ? pair : cycle) << "call " << i << " came " << gap << " s after the one before";
    }
}

} // namespace
} // namespace hunttest
