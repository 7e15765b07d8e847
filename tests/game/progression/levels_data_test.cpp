// The level set-up from scene data: the chosen map and level shown and the
// rest hidden, the chosen map's sky switched on with its ambient colour, the
// player placed at the start (world position, local rotation), the level's
// figures published, and the choices that name nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/scene/render_settings_component.h"
#include "engine/scene/scene_manager.h"
#include "game/progression/levels_data.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"

namespace {

namespace fs = std::filesystem;
using game::state::LevelsData;
using game::state::LevelsManager;

// Two maps of three levels each; map 2's start points sit under a turned,
// moved parent, so world and local values differ.
const char* kScene = R"({"objects": [
  {"name": "Player", "transform": {"position": [0, 0, 0]}},
  {"name": "Sky1", "components": [{"type": "RenderSettings", "enabled": false}]},
  {"name": "Sky2", "components": [{"type": "RenderSettings", "enabled": false}]},
  {"name": "Map1"}, {"name": "Map2"},
  {"name": "M1L1", "parent": "Map1"}, {"name": "M1L2", "parent": "Map1"}, {"name": "M1L3", "parent": "Map1"},
  {"name": "M2L1", "parent": "Map2"}, {"name": "M2L2", "parent": "Map2"}, {"name": "M2L3", "parent": "Map2"},
  {"name": "Starts", "transform": {"position": [100, 0, 0], "rotation": [0, 90, 0]}},
  {"name": "S1", "parent": "Starts", "transform": {"position": [1, 0, 0]}},
  {"name": "S3", "parent": "Starts", "transform": {"position": [0, 2, 5], "rotation": [0, 30, 0]}},
  {"name": "Setup", "components": [{"type": "LevelsData", "fields": {
     "player": "Player", "maps": ["Map1", "Map2"],
     "levels": [
       {"skybox": "Sky1", "skyboxColor": [1, 0, 0, 1], "mapLevels": [
          {"level": "M1L1", "playerStartPosition": "S1", "ducksTarget": 3, "levelTimer": 60, "totalBullets": 8},
          {"level": "M1L2", "playerStartPosition": "S1", "ducksTarget": 4, "levelTimer": 55, "totalBullets": 8},
          {"level": "M1L3", "playerStartPosition": "S1", "ducksTarget": 5, "levelTimer": 50, "totalBullets": 9}]},
       {"skybox": "Sky2", "skyboxColor": [0, 0, 1, 1], "mapLevels": [
          {"level": "M2L1", "playerStartPosition": "S1", "ducksTarget": 6, "levelTimer": 45, "totalBullets": 10},
          {"level": "M2L2", "playerStartPosition": "S1", "ducksTarget": 7, "levelTimer": 40, "totalBullets": 11},
          {"level": "M2L3", "playerStartPosition": "S3", "ducksTarget": 8, "levelTimer": 35.5, "totalBullets": 12}]}]}}]}
]})";

// Writes kScene to a temporary content folder and sets up the game's world on it, without sound or
// UI, so the tests go through the real scene loading.
class LevelsDataTest : public testing::Test {
protected:
    LevelsDataTest() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("levels_data_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Levels.json") << kScene;
        game::WorldSetup setup;
        setup.engine.contentDir = dir.string();
        setup.engine.audio = false;
        setup.engine.ui = false;
        services = game::setUpWorld(world, std::move(setup));
        // The chosen map and level and the published figures are static and outlive a test's
        // world, so they are cleared before each test.
        game::state::resetAll();
    }
    // The world's services are shut down first, while the content folder they were given still
    // exists; then the folder goes.
    ~LevelsDataTest() override {
        game::shutDownWorld(services);
        fs::remove_all(dir);
    }
    // Chooses the map and level before loading, because the set-up reads that choice from the
    // static state. The one step lets the loaded scene's components run before the test looks at
    // the result.
    void load(int map, int level) {
        LevelsManager::currentMap = map;
        LevelsManager::currentLevel = level;
        ASSERT_TRUE(services.scenes->loadScene("Levels"));
        world.step(1.0f / 60);
    }
    fs::path dir;
    engine::World world;
    game::WorldServices services;
};

// Map and level numbers count from 1, so this choice means the second entry of "levels" and the
// third of its "mapLevels": 8 ducks, 12 bullets and 35.5 seconds.
TEST_F(LevelsDataTest, MapTwoLevelThreeShowsOnlyItsOwnContentSkyAndFigures) {
    engine::LogCapture log;
    load(2, 3);
    EXPECT_TRUE(log.contains("2")) << "the chosen map is logged";
    EXPECT_EQ(world.find("Map1"), nullptr);
    ASSERT_NE(world.find("Map2"), nullptr);
    EXPECT_NE(world.find("M2L3"), nullptr);
    EXPECT_EQ(world.find("M2L1"), nullptr);
    EXPECT_EQ(world.find("M2L2"), nullptr);
    // Both sky objects stay active and can be found by name; what is switched is the
    // RenderSettings component on each.
    auto* sky1 = world.find("Sky1")->getComponent<engine::RenderSettings>();
    auto* sky2 = world.find("Sky2")->getComponent<engine::RenderSettings>();
    EXPECT_FALSE(sky1->enabled());
    EXPECT_TRUE(sky2->enabled());
    EXPECT_EQ(sky2->ambientSky, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(LevelsData::ducksTarget, 8);
    EXPECT_EQ(LevelsData::totalBullets, 12);
    EXPECT_FLOAT_EQ(LevelsData::gameTimer, 35.5f);
}

// S3 has a local turn of 30 degrees under a parent turned by 90, so its world turn is 120. The
// parent also sits at x = 100, far from S3's local position of (0, 2, 5). Taking the wrong space
// for either value therefore shows clearly.
TEST_F(LevelsDataTest, ThePlayerTakesTheStartsWorldPositionAndLocalRotation) {
    load(2, 3);
    const engine::Transform& start = world.find("S3")->transform();
    const engine::Transform& player = world.find("Player")->transform();
    EXPECT_LT(glm::distance(player.position(), start.position()), 1e-4f);
    EXPECT_GT(glm::distance(start.position(), glm::vec3(0, 2, 5)), 1.0f) << "world and local positions differ here";
    // Compares the directions faced, not the quaternions, since q and -q stand for the same
    // rotation.
    const glm::vec3 playerFront = player.rotation() * engine::kForward;
    const glm::vec3 localFront = start.localRotation() * engine::kForward;
    EXPECT_LT(glm::distance(playerFront, localFront), 1e-4f) << "the start's local rotation (30 degrees), not its world one";
    // The two fronts are 90 degrees apart, which puts their tips about 1.41 from each other, well
    // over the limit of 0.5.
    EXPECT_GT(glm::distance(playerFront, start.rotation() * engine::kForward), 0.5f);
}

// Loads the same level twice in one process, as a restart does, and expects the same position and
// figures.
TEST_F(LevelsDataTest, ARestartGivesTheSameStartAndFigures) {
    load(1, 2);
    const glm::vec3 first = world.find("Player")->transform().position();
    // Cleared between the loads, so the figures checked below can only come from the second one.
    LevelsData::ducksTarget = LevelsData::totalBullets = 0;
    load(1, 2);
    EXPECT_EQ(world.find("Player")->transform().position(), first);
    EXPECT_EQ(LevelsData::ducksTarget, 4);
    EXPECT_EQ(LevelsData::totalBullets, 8);
}

// The two bad choices are handled differently: an unknown map falls back to map 1, while an
// unknown level hides the map's levels and leaves both the figures and the player alone.
TEST_F(LevelsDataTest, AMapThatNamesNothingShowsMapOneAndALevelThatNamesNothingPublishesNothing) {
    engine::LogCapture log;
    load(0, 1); // a fresh process that reached the hunt without the level screen
    EXPECT_TRUE(log.contains("map 0 is not one of the 2 maps; showing map 1"));
    EXPECT_NE(world.find("Map1"), nullptr);
    EXPECT_EQ(world.find("Map2"), nullptr);
    EXPECT_EQ(LevelsData::ducksTarget, 3);
    // No level in the scene has -1 as its target, so finding it afterwards proves that nothing was
    // written.
    LevelsData::ducksTarget = -1;
    load(1, 9);
    EXPECT_EQ(world.find("M1L1"), nullptr);
    EXPECT_EQ(world.find("M1L2"), nullptr);
    EXPECT_EQ(LevelsData::ducksTarget, -1) << "left as it was";
    // Start S1 lies about 100 units away, so a player who had been moved there could not pass for
    // one still at the origin.
    EXPECT_EQ(world.find("Player")->transform().position(), glm::vec3(0)) << "left where the scene put it";
}

TEST_F(LevelsDataTest, ABadRecordIsRefusedNamingTheKey) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. The record spells the key "levelTime" where the good scene has
    // "levelTimer".
    std::ofstream(dir / "scenes" / "Bad.json")
        << R"({"objects": [{"name": "Setup", "components": [{"type": "LevelsData", "fields": {
              "levels": [{"mapLevels": [{"ducksTarget": 2, "levelTime": 30}]}]}}]}]})";
    engine::LogCapture log;
    // The load itself must fail; the key is named only in the log, so the capture starts before
    // this call.
    EXPECT_FALSE(services.scenes->loadScene("Bad"));
    EXPECT_TRUE(log.contains("unknown key 'levelTime'"));
}

} // namespace
