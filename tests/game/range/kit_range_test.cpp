// The test range as a developer opens it: the real "KitRange" scene from the
// content folder in a world set up as the program's, played in frames of
// 1/60 s through the engine's input.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "game/view/camera_control.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"
#include "kit/fps/fps_state.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/smooth_mouse_look.h"
#include "kit/fps/weapon_behavior.h"
#include "kit/fps/world_recenter.h"

namespace {

class KitRange : public testing::Test {
protected:
    KitRange() {
        game::state::resetAll();
        kit::fps::state::resetFpsState();
        game::WorldSetup setup;
        setup.engine.contentDir = REEDWATER_CONTENT_DIR;
        setup.engine.screenSize = {1920, 1080};
        setup.engine.audio = false;
        services = game::setUpWorld(world, std::move(setup));
        EXPECT_TRUE(services.scenes->loadScene("KitRange"));
        for (int i = 0; i < 600 && (services.scenes->loading() || !world.find("Player")); ++i) frame();
    }
    ~KitRange() override {
        game::shutDownWorld(services);
        game::state::resetAll();
        kit::fps::state::resetFpsState();
    }
    void frame() { world.step(1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    engine::GameObject& object(const char* name) {
        engine::GameObject* o = world.find(name);
        if (!o) ADD_FAILURE() << "no object " << name << " in KitRange";
        return o ? *o : world.createObject("missing");
    }

    engine::World world;
    game::WorldServices services;
};

TEST_F(KitRange, TheAgentWalksRoundTheLowWallToItsGoal) {
    ASSERT_EQ(world.activeScene()->name(), "KitRange");
    engine::GameObject& agentObject = object("Agent");
    auto* agent = agentObject.getComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    const glm::vec3 goal = object("Agent Goal").transform().position();
    const glm::vec3 wall = object("Agent Obstacle").transform().position();
    const float halfWall = object("Agent Obstacle").transform().lossyScale().x / 2;
    // The start and the goal are on either side of the wall, straight across.
    const glm::vec3 from = agentObject.transform().position();
    ASSERT_LT(from.z, wall.z);
    ASSERT_GT(goal.z, wall.z);
    ASSERT_LT(std::abs(from.x - wall.x), halfWall);

    float widest = 0; // the farthest it strayed sideways from the wall's middle
    for (int i = 0; i < 60 * 20 && glm::distance(agentObject.transform().position(), goal) > 0.5f; ++i) {
        frame();
        widest = std::max(widest, std::abs(agentObject.transform().position().x - wall.x));
    }
    EXPECT_TRUE(agent->isOnNavMesh());
    const glm::vec3 end = agentObject.transform().position();
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(goal.x, goal.z)), 0.5f)
        << "the agent stopped at " << end.x << ", " << end.y << ", " << end.z;
    EXPECT_GT(widest, halfWall) << "it went round the wall's end, not through it";
}

TEST_F(KitRange, ThePlayerFiresItsGunsOwnMagazineAndFallsIntoTheWaterPit) {
    auto* weapons = object("Player").getComponentInChildren<kit::fps::PlayerWeapons>();
    ASSERT_NE(weapons, nullptr);
    frames(30); // standing at the start
    kit::fps::WeaponBehavior* gun = weapons->current();
    ASSERT_NE(gun, nullptr);
    const int loaded = gun->bulletsLeft;
    EXPECT_GT(loaded, 0) << "no level set the bullets: the gun keeps its own";
    EXPECT_FALSE(kit::fps::state::FPSPlayer::isCollidedWithWater);
    auto* body = object("Visible Body").getComponent<engine::MeshRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->shadowsOnly) << "the camera is inside the player's own body: only its shadow falls";

    services.input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, true));
    frame();
    services.input->inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, false));
    frames(2);
    EXPECT_EQ(gun->bulletsLeft, loaded - 1);

    // Over the pit's middle: the player drops onto its floor through the water.
    const glm::vec3 pit = object("Water").transform().position();
    object("Player").transform().setPosition({pit.x, 0.3f, pit.z});
    frames(90);
    EXPECT_TRUE(kit::fps::state::FPSPlayer::isCollidedWithWater);
    EXPECT_LT(object("Player").transform().position().y, -1.0f) << "fell into the pit";
}

TEST_F(KitRange, TheCameraKeyGoesBehindTheShoulderAndTheWallKeepsTheCameraOnThePlayersSide) {
    // Between the ramp and the wall, facing away from the wall (-X): the
    // third-person camera's place, five metres behind, lies beyond the wall.
    engine::GameObject& player = object("Player");
    const engine::Transform& wall = object("Wall").transform();
    const float wallFace = wall.position().x - wall.lossyScale().x / 2;
    frames(2); // the look has started: its own pose is taken
    player.transform().setPosition({wallFace - 2.8f, 0.1f, wall.position().z});
    player.getComponentInChildren<kit::fps::SmoothMouseLook>()->setAngles(-90, 0);
    frames(60);
    auto* cam = object("FPS Camera").getComponent<game::CameraControl>();
    ASSERT_NE(cam, nullptr);
    auto* body = object("Visible Body").getComponent<engine::MeshRenderer>();
    auto press = [&] {
        services.input->inject(engine::InputEvent::keyEvent(engine::Key::V, true));
        frame();
        services.input->inject(engine::InputEvent::keyEvent(engine::Key::V, false));
        frame();
    };
    press();
    frames(120);
    ASSERT_TRUE(cam->thirdPersonActive);
    EXPECT_TRUE(body->enabled() && !body->shadowsOnly);
    const glm::vec3 c = object("FPS Camera").transform().position(), p = player.transform().position();
    EXPECT_GT(c.x, p.x + 1.0f) << "behind the player";
    EXPECT_LT(c.x, wallFace - 0.3f) << "kept in front of the wall";
    EXPECT_LT(cam->targetDistance, 0) << "pulled in by the wall";
    // A shot from here goes along the view from the player's depth, not from the camera at the wall.
    kit::fps::WeaponBehavior* gun = player.getComponentInChildren<kit::fps::PlayerWeapons>()->current();
    ASSERT_NE(gun, nullptr);
    const glm::vec3 ahead = object("FPS Camera").transform().forward();
    EXPECT_NEAR(glm::dot(gun->aimOrigin() - c, ahead), glm::dot(p - c, ahead), 0.6f);
    EXPECT_NEAR(glm::dot(gun->weaponLookDirection, ahead), 1.0f, 1e-4f);
    EXPECT_NE(cam->WorldRecenterComponent, nullptr) << "the Player template's, taken at start";
    // A second tap: back into the head.
    press();
    frames(90);
    EXPECT_FALSE(cam->thirdPersonActive);
    EXPECT_TRUE(body->shadowsOnly);
    EXPECT_LT(glm::distance(object("FPS Camera").transform().position(), player.transform().position()), 1.8f);
}

} // namespace
