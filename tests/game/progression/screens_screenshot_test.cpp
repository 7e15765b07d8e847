// The store and the level screen as the program draws them: a frame captured
// offscreen after a replay has walked there. Each shot is kept in the test's
// build folder (store.png, maps.png, levels.png) for a person to look at, and
// checked where the layout puts its widgets: the gun's picture and the map
// pictures are drawn, the coin balance is gold, the buttons carry their
// colours and a locked level shows its lock mark.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/ui_system.h"
#include "game/progression/levels_manager.h"
#include "tests/game/shell/scene_layout.h"
#include "tests/support/program_runner.h"
#include "tests/support/screenshot.h"

namespace fs = std::filesystem;

namespace {

using test_support::Box;
using test_support::loadPng;
using test_support::Pixels;
const auto run = test_support::runProgram;

constexpr glm::ivec2 kSize{1280, 720};

// Where a scene's layout puts widgets in a kSize window, after `prepare` has
// brought the screen to the state the shot shows.
class Layout : public game::testing::SceneLayout {
public:
    explicit Layout(const char* scene, const std::function<void(engine::World&)>& prepare = {})
        : SceneLayout(scene, kSize, prepare) {}
};

// The centre strip of a rect, away from its rounded corners and its label.
Box leftFace(const Box& r) { return {r.x + r.w * 0.08f, r.y + r.h * 0.4f, r.w * 0.12f, r.h * 0.2f}; }

class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        // Not a first launch (no prize panel), with coins to show.
        ASSERT_EQ(runner_.prefsTool({"set", "FIRST_LAUNCH", "1"}).exitCode, 0);
        ASSERT_EQ(runner_.prefsTool({"set", "COINS", "1250"}).exitCode, 0);
    }

    // Plays the script, offline (no interstitial over the screens), and keeps the last frame.
    Pixels shoot(const char* script, int frames, const char* name) {
        const std::string shot = std::string(REEDWATER_TEST_BIN_DIR) + "/" + name;
        fs::remove(shot);
        EXPECT_EQ(run("--headless --size " + std::to_string(kSize.x) + "x" + std::to_string(kSize.y) + " --prefs '" +
                      prefs_ + "' --ads-config '" + REEDWATER_CONTENT_DIR + "/ads/offline.json' --replay '" +
                      REEDWATER_TEST_DATA_DIR + "/" + script + "' --frames " + std::to_string(frames) +
                      " --screenshot '" + shot + "'"),
                  0);
        Pixels p = loadPng(shot);
        EXPECT_EQ(p.w, kSize.x);
        EXPECT_EQ(p.h, kSize.y);
        return p;
    }

    test_support::ProgramRunner runner_{"screens"};
    const std::string prefs_ = runner_.prefs();
};

bool gold(glm::ivec3 c) { return c.r > 200 && c.g > 160 && c.b < 130; }
bool green(glm::ivec3 c) { return c.g > 110 && c.g > c.r + 25 && c.g > c.b + 10; } // a lit face, not a faded one
bool blue(glm::ivec3 c) { return c.b > c.r + 25; }
bool cream(glm::ivec3 c) { return c.r > 200 && c.g > 190 && c.b > 140; }

TEST_F(Screens, TheStoreShowsTheGunItsBalanceAndItsButtons) {
    const Pixels px = shoot("to_store.txt", 300, "store.png");
    ASSERT_FALSE(px.rgba.empty());
    Layout layout("Store");

    // The pistol's picture: dark steel and walnut over the card's teal.
    const Box gun = layout.rect("GunImage");
    const glm::ivec3 card = px.at({gun.x + 4, gun.y + 4});
    const int drawn = px.count(gun, [&](glm::ivec3 c) {
        return std::abs(c.r - card.r) + std::abs(c.g - card.g) + std::abs(c.b - card.b) > 60;
    });
    EXPECT_GT(drawn, static_cast<int>(gun.w * gun.h * 0.1f)) << "the gun's picture is not drawn";

    EXPECT_GT(px.count(layout.rect("TotalCoinsText"), gold), 50) << "the balance is not shown in gold";
    EXPECT_GT(px.count(leftFace(layout.rect("SelectGunBtn")), blue), 0) << "the select button is not there";
    EXPECT_GT(px.count(layout.rect("Gun1 Damage Bar"), gold), 20) << "the statistics bars are not drawn";
}

TEST_F(Screens, TheMapPanelShowsTheThreeMarshes) {
    const Pixels px = shoot("to_maps.txt", 420, "maps.png");
    ASSERT_FALSE(px.rgba.empty());
    Layout layout("LevelSelection");
    // Sky at the top of each picture: blue morning, orange dusk, grey mist.
    auto sky = [&](const char* picture) {
        const Box r = layout.rect(picture);
        return px.at({r.x + r.w * 0.5f, r.y + r.h * 0.08f});
    };
    const glm::ivec3 morning = sky("MapBtn1 Picture"), dusk = sky("MapBtn2 Picture"), mist = sky("MapBtn3 Picture");
    EXPECT_GT(morning.b, morning.r + 20) << "map 1's picture";
    EXPECT_GT(dusk.r, dusk.b + 20) << "map 2's picture";
    EXPECT_LT(std::abs(mist.r - mist.b), 30) << "map 3's picture";
    EXPECT_GT(mist.r, 90) << "map 3's picture";
}

TEST_F(Screens, TheLevelPanelShowsOpenLevelsAndLockedOnesWithTheirMark) {
    ASSERT_EQ(run("--prefs '" + prefs_ + "' prefs set MAP_2_LEVEL_2 1"), 0);
    const Pixels px = shoot("to_levels.txt", 480, "levels.png");
    ASSERT_FALSE(px.rgba.empty());
    Layout layout("LevelSelection", [](engine::World& world) {
        world.findObjectOfType<game::LevelsManager>()->SelectMap(2);
    });
    for (const char* open : {"LevelBtn1", "LevelBtn2"}) {
        EXPECT_GT(px.count(leftFace(layout.rect(open)), green), 0) << open << " is not drawn as open";
    }
    // A locked level: faded, and its lock mark drawn in cream.
    const Box locked = layout.rect("LevelBtn3");
    EXPECT_EQ(px.count(leftFace(locked), green), 0) << "a locked level looks open";
    EXPECT_GT(px.count(layout.rect("LevelBtn3 Lock"), cream), 30) << "no lock mark on a locked level";
}

} // namespace
