// The hunt's end panels and its pause panel as the program draws them: level
// 1 of map 1 played offscreen (won or lost by the bot, or paused with the
// back key by a replay) and its last frame captured. Each shot is kept in the
// test's build folder (complete_panel.png, fail_panel.png, pause_panel.png)
// for a person to look at, and checked where the "Gameplay" layout puts the
// panel's parts: the hunt darkened behind it, its card, its title, each of
// its buttons in its colour, and the line saying what the level paid, as wide
// as that line is drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/hunt/gui_manager.h"
#include "game/shell/game_state.h"
#include "kit/fps/fps_state.h"
#include "tests/game/shell/scene_layout.h"
#include "tests/support/program_runner.h"
#include "tests/support/screenshot.h"

namespace fs = std::filesystem;

namespace {

using test_support::Box;
using test_support::Pixels;
using Colour = std::function<bool(glm::ivec3)>;

constexpr glm::ivec2 kSize{1280, 720};

bool brown(glm::ivec3 c) { return c.r > c.g + 30 && c.g > c.b + 15; }
bool blue(glm::ivec3 c) { return c.b > c.r + 40; }
bool green(glm::ivec3 c) { return c.g > c.r + 40 && c.g > c.b + 20; }
bool cream(glm::ivec3 c) { return c.r > 150 && c.g > 130 && c.b > 100 && c.r > c.b + 25; }
bool bright(glm::ivec3 c) { return c.r + c.g + c.b > 450; }

struct PanelShot {
    const char* shot;   // the file kept in the build folder
    const char* script; // tests/game/hunt/data
    const char* bot;    // the bot's flags, if it plays
    int frames;
    const char* panel;
    Colour title;
    std::vector<std::pair<const char*, Colour>> buttons; // left to right
    const char* coinsLine;                              // nullptr: the panel has none
    const char* coins;
    std::function<void(game::GUIManager&)> show; // brings the panel up in the layout's world
};

// A strip of a button's face by its left edge, below its rounded corners and
// left of its label (the widest, "RESTART", starts a tenth of the way in).
Box leftFace(const Box& r) { return {r.x + r.w * 0.03f, r.y + r.h * 0.4f, r.w * 0.06f, r.h * 0.2f}; }

class EndPanels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runner_.prefsTool({"set", "FIRST_LAUNCH", "1"}).exitCode, 0);
    }

    void expectShown(const PanelShot& p) {
        const std::string shot = std::string(REEDWATER_TEST_BIN_DIR) + "/" + p.shot;
        fs::remove(shot);
        // Offline: no advert comes over the panel, no banner strip moves it.
        ASSERT_EQ(test_support::runProgram(
                      "--headless --seed 1 --size " + std::to_string(kSize.x) + "x" + std::to_string(kSize.y) +
                      " --prefs '" + prefs_ + "' --ads-config '" + REEDWATER_CONTENT_DIR + "/ads/offline.json'" +
                      " --play 1 1 " + p.bot + " --replay '" + REEDWATER_TEST_DATA_DIR + "/" + p.script +
                      "' --frames " + std::to_string(p.frames) + " --screenshot '" + shot + "'"),
                  0);
        const Pixels px = test_support::loadPng(shot);
        ASSERT_EQ(px.w, kSize.x);
        ASSERT_EQ(px.h, kSize.y);

        game::testing::SceneLayout layout(
            "Gameplay", kSize,
            [&](engine::World& world) {
                game::GUIManager* hud = world.findObjectOfType<game::GUIManager>();
                ASSERT_NE(hud, nullptr);
                p.show(*hud);
            },
            [] {
                game::state::LevelsManager::currentMap = 1;
                game::state::LevelsManager::currentLevel = 1;
                game::state::StoreManager::selectedGunNumber = 1;
            });
        const std::string panel = p.panel;
        const Box card = layout.rect((panel + " Card").c_str());
        ASSERT_GT(card.w, 0.0f);

        // The hunt behind the card is darkened: the sky above it is no longer bright.
        const Box above{0, 0, static_cast<float>(kSize.x), card.y - 10};
        EXPECT_LT(px.count(above, bright), static_cast<int>(above.w * above.h * 0.01f)) << "no dark veil over the hunt";
        const Box face{card.x + 12, card.y + card.h * 0.45f, 20, 20};
        EXPECT_GT(px.count(face, [](glm::ivec3 c) { return std::abs(c.r - 31) + std::abs(c.g - 70) + std::abs(c.b - 82) < 60; }),
                  360)
            << "the card is not drawn";
        EXPECT_GT(px.count(layout.rect((panel + " Title").c_str()), p.title), 400) << "the title is not drawn";
        for (const auto& [button, colour] : p.buttons) {
            const Box f = leftFace(layout.rect(button));
            EXPECT_GT(px.count(f, colour), static_cast<int>(f.w * f.h * 0.8f)) << button << " is not where the layout puts it";
        }
        if (!p.coinsLine) return;
        // The line is drawn, and as wide as what it should say (centred, so its ends are found by column).
        const Box line = layout.rect(p.coinsLine);
        int first = -1, last = -1;
        for (int x = static_cast<int>(line.x); x < static_cast<int>(line.x + line.w); ++x)
            if (px.count({static_cast<float>(x), line.y, 1, line.h}, cream) > 0) {
                if (first < 0) first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << "the coins line is not drawn";
        const float want = layout.drawnWidth(p.coinsLine, p.coins);
        EXPECT_NEAR(static_cast<float>(last - first + 1), want, want * 0.08f) << "the coins line does not read \"" << p.coins << "\"";
    }

    test_support::ProgramRunner runner_{"panels"};
    const std::string prefs_ = runner_.prefs();
};

TEST_F(EndPanels, TheCompletionPanelShowsItsButtonsAndTheCoinsPaid) {
    expectShown({"complete_panel.png", "complete_panel.txt", "--autoplay", 480, "Level Complete Panel",
                 [](glm::ivec3 c) { return c.r > 220 && c.g > 190 && c.b < c.g - 40; },
                 {{"Complete Menu Button", brown}, {"Complete Restart Button", blue}, {"Next Button", green}},
                 "Level Complete Panel Card Coins", "200 coins from this hunt are in your purse",
                 [](game::GUIManager& hud) {
                     kit::fps::state::WeaponBehavior::coinsOnHit = 200;
                     hud.LevelComplete();
                 }});
}

TEST_F(EndPanels, TheFailurePanelShowsItsButtonsAndThatNothingWasPaid) {
    expectShown({"fail_panel.png", "fail_panel.txt", "--autoplay-plan miss", 660, "Level Fail Panel",
                 [](glm::ivec3 c) { return c.r > 220 && c.r > c.g + 60 && c.b > 100; },
                 {{"Fail Menu Button", brown}, {"Fail Restart Button", blue}}, "Level Fail Panel Card Coins",
                 "No coins from this hunt", [](game::GUIManager& hud) { hud.LevelFailed(); }});
}

TEST_F(EndPanels, ThePausePanelShowsItsButtons) {
    expectShown({"pause_panel.png", "pause_panel.txt", "", 200, "Pause Panel",
                 [](glm::ivec3 c) { return c.r > 210 && c.g > 200 && c.b > 150; },
                 {{"Resume Button", green}, {"Pause Restart Button", blue}, {"Pause Menu Button", brown}}, nullptr,
                 nullptr, [](game::GUIManager& hud) { hud.OnPauseClick(); }});
}

// The shots go through the centre of the view, which is drawn under a
// banner's strip too: the crosshair stays there while the HUD makes room.
TEST(HuntLayout, TheCrosshairMarksTheViewsCentreWhileABannerMovesTheHud) {
    for (const float bannerTop : {0.0f, 90.0f}) {
        SCOPED_TRACE(::testing::Message() << "banner strip " << bannerTop);
        game::testing::SceneLayout layout(
            "Gameplay", kSize,
            [&](engine::World& world) { world.service<engine::UiSystem>()->setSafeInsets({bannerTop, 0, 0, 0}); },
            [] {
                game::state::LevelsManager::currentMap = 1;
                game::state::LevelsManager::currentLevel = 1;
                game::state::StoreManager::selectedGunNumber = 1;
            });
        const Box cross = layout.rect("Crosshair");
        EXPECT_NEAR(cross.x + cross.w / 2, kSize.x / 2.0f, 0.5f);
        EXPECT_NEAR(cross.y + cross.h / 2, kSize.y / 2.0f, 0.5f) << "off the view's centre";
        EXPECT_GE(layout.rect("Timer Box").y, bannerTop) << "the HUD is under the banner";
    }
}

} // namespace
