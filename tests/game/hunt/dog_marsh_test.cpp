// The dog on its own marsh, in the real "Gameplay" scene: its mesh comes from
// the checked-in cache (a stale file would mean a bake in play), it stands
// idle at its station, and a shot duck is fetched over the real ground and
// water and brought back to the player.
#include <gtest/gtest.h>

#include <functional>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/scene/scene_manager.h"
#include "game/hunt/dog_controller.h"
#include "game/hunt/duck_animation_controller.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"
#include "kit/fps/fps_state.h"

namespace {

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
    const int reach = stepUntil([&] { return !duck->activeSelf(); }, 60 * 60);
    ASSERT_GE(reach, 0) << "the dog never reached the duck; it stopped "
                        << glm::distance(dog->transform().position(), duck->transform().position()) << " away, at "
                        << dog->transform().position().x << " " << dog->transform().position().y << " "
                        << dog->transform().position().z << " for a duck at " << duck->transform().position().x
                        << " " << duck->transform().position().y << " " << duck->transform().position().z;
    step(1);
    EXPECT_TRUE(dog->duckInMouth->activeSelf());
    const int back = stepUntil([&] { return !dog->target; }, 60 * 60);
    ASSERT_GE(back, 0) << "the dog never came back within reach; it is "
                       << glm::distance(dog->transform().position(), cameraAt()) << " from the camera";
    EXPECT_LT(glm::distance(dog->transform().position(), cameraAt()), 3.0f);
    step(70);
    EXPECT_FALSE(dog->duckInMouth->activeSelf()) << "let go a second after the hand-back";
}

} // namespace
