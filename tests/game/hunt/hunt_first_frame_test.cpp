// The frame that activates "Gameplay" is the first the player sees of the
// hunt, as the level screen's loading bar goes away: its HUD must already
// show the level (its clock, its bullets) and no on-screen controls to a
// player who looks with the mouse, not the scene file's or a component's
// defaults that the first update() corrects a frame later.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/frame_order.h"
#include "engine/ui/text.h"
#include "game/hunt/gui_manager.h"
#include "game/shell/game_state.h"
#include "kit/touch/touch_controls_panel.h"
#include "tests/game/shell/shell_fixture.h"

namespace {

struct FirstFrame {
    bool drawn = false;
    std::string timer;
    std::string bullets;
    bool controlsShown = true;
};

FirstFrame firstHuntFrame(int map, int level) {
    game::testing::ShellWorld w{REEDWATER_CONTENT_DIR, [](game::WorldSetup& s) { s.engine.input = true; }};
    game::state::LevelsManager::currentMap = map;
    game::state::LevelsManager::currentLevel = level;
    game::state::StoreManager::selectedGunNumber = 1;
    FirstFrame seen;
    w.world.addSystem(engine::FramePhase::Render, [&] {
        const auto* gui = w.world.findObjectOfType<game::GUIManager>();
        if (seen.drawn || !gui) return;
        seen.drawn = true;
        if (gui->timerText) seen.timer = gui->timerText->text;
        if (gui->bulletsLeftText) seen.bullets = gui->bulletsLeftText->text;
        const auto* panel = w.world.findObjectOfType<kit::touch::TouchControlsPanel>();
        seen.controlsShown = panel && panel->shown();
    });
    const auto load = w.scenes->loadSceneAsync("Gameplay");
    EXPECT_TRUE(load && !load->failed()) << "Gameplay could not be loaded";
    // The file is parsed on a worker: frames go on (a millisecond apart) until it is built.
    for (int i = 0; i < 20000 && !seen.drawn && load && !load->failed(); ++i) {
        w.world.step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(load && load->failed()) << "the load of Gameplay failed";
    return seen;
}

TEST(HuntFirstFrame, ShowsTheLevelsClockAndBulletsAndNoControlsToAMousePlayer) {
    const struct {
        int map, level;
    } cases[] = {{1, 1}, {2, 3}, {3, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map) + " level " + std::to_string(c.level));
        const FirstFrame seen = firstHuntFrame(c.map, c.level);
        ASSERT_TRUE(seen.drawn) << "the hunt was never activated";
        ASSERT_GT(game::state::LevelsData::totalBullets, 0) << "the level set its record";
        EXPECT_EQ(seen.timer, game::GUIManager::countdownText(game::state::LevelsData::gameTimer))
            << "the countdown as the level gives it";
        const std::string bullets = std::to_string(game::state::LevelsData::totalBullets);
        EXPECT_EQ(seen.bullets, bullets + "/" + bullets) << "the gun holds the level's bullets";
        EXPECT_FALSE(seen.controlsShown) << "the look is the mouse's from the first frame: nothing to press";
    }
}

} // namespace
