// The settings panel's display switches as the hunt meets them: the real
// "Gameplay" scene loaded over a store holding the switches, and F3 / F4
// still turning the two on and off in play.
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/input.h"
#include "game/shell/game_state.h"
#include "kit/visual/fps_counter.h"
#include "kit/visual/frame_count.h"
#include "tests/game/shell/shell_fixture.h"

namespace {

using game::testing::ShellWorld;

struct Hunt {
    ShellWorld w{REEDWATER_CONTENT_DIR, [](game::WorldSetup& s) { s.engine.input = true; }};

    void open() {
        game::state::LevelsManager::currentMap = 1;
        game::state::LevelsManager::currentLevel = 1;
        game::state::StoreManager::selectedGunNumber = 1;
        ASSERT_TRUE(w.scenes->loadScene("Gameplay"));
        w.world.step(1.0f / 60);
    }
    void press(engine::Key key) {
        w.services.input->inject(engine::InputEvent::keyEvent(key, true));
        w.world.step(1.0f / 60);
        w.services.input->inject(engine::InputEvent::keyEvent(key, false));
        w.world.step(1.0f / 60);
    }
    kit::visual::FPS& frameRate() { return *w.world.findObjectOfType<kit::visual::FPS>(); }
    kit::visual::FrameCount& waterPanel() { return *w.world.findObjectOfType<kit::visual::FrameCount>(); }
};

TEST(DisplaySwitches, TheStoredSwitchesShowTheFrameRateAndTheWaterPanelWhenTheHuntLoads) {
    struct Case {
        const char* what;
        std::optional<int> fps, panel; // absent: never switched in the settings
        bool fpsShown, panelShown;
    };
    const Case cases[] = {
        {"never switched", {}, {}, false, false},
        {"frame rate on", 1, {}, true, false},
        {"water panel on", {}, 1, false, true},
        {"both on", 1, 1, true, true},
        {"both switched off again", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hunt h;
        if (c.fps) h.w.prefs->setInt("SHOW_FPS", *c.fps);
        if (c.panel) h.w.prefs->setInt("SHOW_WATER_PANEL", *c.panel);
        h.open();
        if (HasFatalFailure()) return;
        EXPECT_EQ(h.frameRate().shown, c.fpsShown);
        EXPECT_EQ(h.waterPanel().shown, c.panelShown);
        EXPECT_EQ(h.w.prefs->hasKey("SHOW_FPS"), c.fps.has_value()) << "the hunt only reads the switches";
    }
}

TEST(DisplaySwitches, F3AndF4StillTurnThemOnAndOffForThisHuntOnly) {
    Hunt h;
    h.w.prefs->setInt("SHOW_FPS", 1);
    h.open();
    ASSERT_FALSE(HasFatalFailure());
    h.press(engine::Key::F3);
    EXPECT_FALSE(h.frameRate().shown);
    h.press(engine::Key::F4);
    EXPECT_TRUE(h.waterPanel().shown);
    h.press(engine::Key::F3);
    EXPECT_TRUE(h.frameRate().shown);
    EXPECT_EQ(h.w.prefs->getInt("SHOW_FPS"), 1);
    EXPECT_FALSE(h.w.prefs->hasKey("SHOW_WATER_PANEL"));
}

} // namespace
