// The settings panel's display switches as the hunt meets them: the real
// "Gameplay" scene loaded over a store holding the switches, and F3 / F4
// still turning the two on and off in play, and both panels clear of the
// hunt's own counters at every window size.
#include <gtest/gtest.h>

#include <optional>

#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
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

// The two panels are drawn in screen pixels from a corner given as a share of
// the screen; the counters are laid out by the canvas. Drawn at the top-left
// corner they covered the ducks, bullets and coins counters.
TEST(DisplaySwitches, BothPanelsStartBelowTheHuntsCountersAtEveryWindowSize) {
    for (const glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(1280, 720), glm::ivec2(800, 600),
                                  glm::ivec2(1600, 600)}) {
        SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
        ShellWorld w{REEDWATER_CONTENT_DIR, [size](game::WorldSetup& s) {
                         s.engine.input = true;
                         s.engine.ui = true;
                         s.engine.uiSize = [size] { return glm::vec2(size); };
                         s.engine.screenSize = size;
                     }};
        w.screen->setActualSize(size.x, size.y);
        game::state::LevelsManager::currentMap = 1;
        game::state::LevelsManager::currentLevel = 1;
        game::state::StoreManager::selectedGunNumber = 1;
        ASSERT_TRUE(w.scenes->loadScene("Gameplay"));
        w.world.step(1.0f / 60);
        const engine::UiLayout layout = w.world.service<engine::UiSystem>()->layout();
        float countersBottom = 0;
        for (const char* box : {"Ducks Box", "Bullets Box", "Coins Box"}) {
            const engine::GameObject* o = w.world.find(box);
            ASSERT_NE(o, nullptr) << box;
            const engine::UiNode* n = layout.find(*o);
            ASSERT_NE(n, nullptr) << box;
            countersBottom = std::max(countersBottom, n->rect.max.y);
        }
        ASSERT_GT(countersBottom, 0.0f);
        const auto* fps = w.world.findObjectOfType<kit::visual::FPS>();
        const auto* panel = w.world.findObjectOfType<kit::visual::FrameCount>();
        EXPECT_GE(fps->corner.y * size.y, countersBottom) << "the frame rate's label";
        EXPECT_GE(panel->corner.y * size.y, countersBottom + 20) << "the water panel, below the frame rate";
        EXPECT_LT(panel->corner.y, 0.5f) << "and still room below it for its controls";
    }
}

} // namespace
