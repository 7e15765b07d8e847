// The real "Gameplay" scene. The dog on its own marsh: its mesh comes from
// the checked-in cache (a stale file would mean a bake in play), it stands
// idle at its station, and a shot duck is fetched over the real ground and
// water and brought back to the player. And a restart starts the level again
// exactly as it started the first time.
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/scene_manager.h"
#include "game/hunt/dog_controller.h"
#include "game/hunt/duck_animation_controller.h"
#include "game/hunt/gui_manager.h"
#include "engine/ui/text.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"
#include "kit/fps/fps_state.h"

namespace {

// Where the dog model's nose is, from the model file itself.
glm::vec3 dogNose() {
    std::ifstream in(std::string(REEDWATER_CONTENT_DIR) + "/models/dog.json");
    const nlohmann::json model = nlohmann::json::parse(in, nullptr, false);
    if (!model.is_discarded() && model.contains("parts"))
        for (const nlohmann::json& p : model.at("parts"))
            if (p.value("name", "") == "nose" && p.contains("position")) {
                const auto v = p.at("position").get<std::vector<float>>();
                if (v.size() == 3) return {v[0], v[1], v[2]};
            }
    ADD_FAILURE() << "the dog model has no nose";
    return glm::vec3(0.0f);
}

class DogMarsh : public testing::Test {
protected:
    DogMarsh() {
        game::state::resetAll();
        kit::fps::state::resetFpsState();
        game::WorldSetup setup;
        setup.engine.contentDir = REEDWATER_CONTENT_DIR;
        setup.engine.audio = false;
        setup.engine.ui = false;
        services = game::setUpWorld(world, std::move(setup));
        game::state::StoreManager::selectedGunNumber = 1;
    }
    ~DogMarsh() override {
        game::shutDownWorld(services);
        game::state::resetAll();
        kit::fps::state::resetFpsState();
    }
    void open(int map, int level) {
        game::state::LevelsManager::currentMap = map;
        game::state::LevelsManager::currentLevel = level;
        ASSERT_TRUE(services.scenes->loadScene("Gameplay"));
        step(2);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60);
    }
    // Frames until `done` holds, at most `limit`; -1 when it never does.
    int stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            step(1);
        }
        return done() ? limit : -1;
    }
    glm::vec3 cameraAt() { return world.findWithTag("MainCamera")->transform().position(); }

    engine::World world;
    game::WorldServices services;
};

TEST_F(DogMarsh, UsesTheCheckedInMeshAndKeepsStationIdle) {
    open(3, 1);
    ASSERT_EQ(services.navigation->source(*world.activeScene()), engine::NavMeshSource::Cache)
        << "content/navmesh has no mesh for the marsh as it is now: run bake_navmesh Gameplay and commit it";
    auto* dog = world.findObjectOfType<game::DogController>();
    ASSERT_NE(dog, nullptr);
    auto* agent = dog->getComponent<engine::NavMeshAgent>();
    step(1);
    EXPECT_TRUE(agent->isOnNavMesh()) << "the dog's place is on its ground";
    const glm::vec3 c = cameraAt();
    const auto offStation = [&] {
        const glm::vec3 d = dog->transform().position();
        return glm::distance(glm::vec2(d.x, d.z), glm::vec2(c.x + 1, c.z + 7));
    };
    EXPECT_GE(stepUntil([&] { return offStation() < 1.0f; }, 60 * 20), 0) << "off by " << offStation();
    step(30);
    EXPECT_LT(offStation(), 1.0f);
    EXPECT_TRUE(dog->getComponent<engine::Animator>()->isInState("Idle"));
}

TEST_F(DogMarsh, FetchesAShotSwimmingDuckAndBringsItBack) {
    open(3, 1);
    auto* dog = world.findObjectOfType<game::DogController>();
    ASSERT_NE(dog, nullptr);
    engine::GameObject* duck = world.find("Map 3 Level 1 Duck 1");
    ASSERT_NE(duck, nullptr);
    auto* ducky = duck->getComponent<game::DuckAnimationController>();
    step(60);
    ducky->startTask(ducky->PlayDeathAnim());
    ASSERT_GE(stepUntil([&] { return dog->target.get() == duck; }, 300), 0) << "counted and handed to the dog";
    EXPECT_TRUE(duck->activeSelf()) << "the dead swimmer waits on the water for the dog";
    // Head first: while it runs, the nose of its model (where its Body carries it) leads the way.
    engine::Transform* body = dog->transform().find("Body");
    ASSERT_NE(body, nullptr);
    const glm::vec3 nose = dogNose();
    glm::vec3 last = dog->transform().position();
    int running = 0, noseFirst = 0;
    const int reach = stepUntil(
        [&] {
            const glm::vec3 now = dog->transform().position();
            const glm::vec3 moved(now.x - last.x, 0, now.z - last.z);
            last = now;
            if (glm::length(moved) > 2.0f / 60) { // faster than 2 m/s
                ++running;
                const glm::vec3 lead = body->transformPoint(nose) - now;
                if (glm::dot(glm::normalize(glm::vec3(lead.x, 0, lead.z)), glm::normalize(moved)) > 0.7f) ++noseFirst;
            }
            return !duck->activeSelf();
        },
        60 * 60);
    ASSERT_GE(reach, 0) << "the dog never reached the duck; it stopped "
                        << glm::distance(dog->transform().position(), duck->transform().position()) << " away, at "
                        << dog->transform().position().x << " " << dog->transform().position().y << " "
                        << dog->transform().position().z << " for a duck at " << duck->transform().position().x
                        << " " << duck->transform().position().y << " " << duck->transform().position().z;
    EXPECT_GT(running, 30) << "it ran to the duck";
    EXPECT_GE(noseFirst, running * 9 / 10) << "of " << running << " running frames, " << noseFirst << " nose first";
    step(1);
    EXPECT_TRUE(dog->duckInMouth->activeSelf());
    const int back = stepUntil([&] { return !dog->target; }, 60 * 60);
    ASSERT_GE(back, 0) << "the dog never came back within reach; it is "
                       << glm::distance(dog->transform().position(), cameraAt()) << " from the camera";
    EXPECT_LT(glm::distance(dog->transform().position(), cameraAt()), 3.0f);
    step(70);
    EXPECT_FALSE(dog->duckInMouth->activeSelf()) << "let go a second after the hand-back";
}

struct LevelStart {
    glm::vec3 player;
    glm::quat facing;
    std::vector<glm::vec3> ducks;
    std::string counters;
    int bullets = 0;
};

TEST_F(DogMarsh, ARestartGivesTheSameStart) {
    open(2, 3);
    const auto take = [&] {
        LevelStart s;
        engine::GameObject* player = world.find("Player");
        s.player = player->transform().position();
        s.facing = player->transform().rotation();
        for (int k = 1; engine::GameObject* d = world.find("Map 2 Level 3 Duck " + std::to_string(k)); ++k)
            s.ducks.push_back(d->transform().position());
        auto* hud = world.findObjectOfType<game::GUIManager>();
        for (const auto& t : {hud->ducksTargetText, hud->bulletsLeftText, hud->timerText, hud->coinsText})
            s.counters += (t ? t->text : std::string("-")) + "|";
        s.bullets = world.findObjectOfType<kit::fps::PlayerWeapons>()->current()->bulletsLeft;
        return s;
    };
    const LevelStart first = take();
    ASSERT_GE(first.ducks.size(), 2u);
    engine::GameObject* shot = world.find("Map 2 Level 3 Duck 1");
    auto* duck = shot->getComponent<game::DuckAnimationController>();
    duck->startTask(duck->PlayDeathAnim());
    step(60 * 4); // the ducks swim on, one is counted, the clock runs
    ASSERT_EQ(game::state::GUIManager::ducksKilled, 1);
    auto* hud = world.findObjectOfType<game::GUIManager>();
    engine::LogCapture log; // the new HUD may take the old one's address: the load is told by the log
    hud->OnRestartClick();
    // The scene file is read on a worker while frames go on, so the wait is in real time too.
    ASSERT_GE(stepUntil([&] {
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  return log.count("scene \"Gameplay\" loaded") == 1;
              }, 10000),
              0)
        << "the level was loaded again";
    step(2);
    const LevelStart again = take();
    EXPECT_EQ(game::state::GUIManager::ducksKilled, 0);
    EXPECT_EQ(again.counters, first.counters);
    EXPECT_EQ(again.bullets, first.bullets);
    // Taken a frame or so apart after each load, while the player settles on the ground.
    EXPECT_LT(glm::distance(again.player, first.player), 0.01f);
    EXPECT_GT(std::abs(glm::dot(again.facing, first.facing)), 0.9999f);
    ASSERT_EQ(again.ducks.size(), first.ducks.size());
    for (size_t k = 0; k < first.ducks.size(); ++k)
        EXPECT_LT(glm::distance(again.ducks[k], first.ducks[k]), 1e-3f) << "duck " << k + 1;
}

} // namespace
