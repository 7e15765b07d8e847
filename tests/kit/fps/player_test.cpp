// The player on real physics: walking along the look's heading, sprinting,
// jumping and landing, crouching under a low roof, leaning, the mouse look's
// limits, nothing moving at time scale 0, triggers reaching the player's
// hooks, and damage.
#include "fps_fixture.h"

#include <cmath>

#include "engine/physics/rigidbody.h"

namespace fpstest {
namespace {

TEST_F(FpsTest, WalksAlongTheHeadingAndSprintsFaster) {
    frames(5);
    look->setAngles(90, 0); // turned right: forward is +X
    input.axes["Joystick Move Y"] = 1;
    frames(50); // 1 s
    const glm::vec3 walked = player->transform().position();
    // One second at 4 m/s would give 4 m; the lower bound leaves room for the player getting up to
    // speed.
    EXPECT_GT(walked.x, 3.0f);
    EXPECT_LT(walked.x, 4.5f) << "about the walking speed of 4 m/s";
    EXPECT_NEAR(walked.z, 0.0f, 0.2f);
    EXPECT_TRUE(walker->moving);
    input.heldNames.insert("Sprint");
    frames(50);
    EXPECT_TRUE(walker->sprintActive);
    // The move axis is still held, so this second second must cover more than 6 m, well beyond
    // what walking allows.
    EXPECT_GT(player->transform().position().x - walked.x, 6.0f);
}

TEST_F(FpsTest, JumpsAndCountsTheLanding) {
    frames(20);
    ASSERT_TRUE(walker->grounded);
    // Taken as a baseline, since settling on the floor at the start may already have counted as a
    // landing.
    const int landings = walker->landings;
    input.press("Jump");
    frames(10);
    EXPECT_GT(player->transform().position().y, 0.4f);
    EXPECT_TRUE(walker->jumping);
    frames(60);
    EXPECT_TRUE(walker->grounded);
    // The key remains held after press(), so exactly one more landing also shows that holding it
    // doesn't start another jump.
    EXPECT_EQ(walker->landings, landings + 1);
    EXPECT_GT(walker->lastFallDistance, 0.5f);
    EXPECT_FALSE(walker->jumping);
}

TEST_F(FpsTest, CrouchesAndCannotStandUpUnderALowRoof) {
    frames(5);
    input.heldNames.insert("Crouch");
    frames(20);
    EXPECT_TRUE(walker->crouched);
    const engine::CapsuleCollider* capsule = player->getComponent<engine::CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->height, walker->crouchHeight);
    EXPECT_LT(walker->eyeHeight(), 1.2f);
    // The roof spans y 1.4 to 1.6 right above the player. It is added only after crouching, so it
    // blocks the way up and not the way down.
    target("Roof", {0, 1.5f, 0}, {4, 0.2f, 4});
    input.heldNames.erase("Crouch");
    frames(10);
    EXPECT_TRUE(walker->crouched) << "no head room";
}

TEST_F(FpsTest, LeansAndTheLookKeepsWithinItsLimits) {
    frames(5);
    input.heldNames.insert("Lean Right");
    frames(50);
    // Leaning is gradual; after 50 frames it must sit exactly at its full value, without
    // overshooting.
    EXPECT_FLOAT_EQ(walker->leanPos, 1.0f);
    EXPECT_GT(lean->transform().localPosition().x, 0.3f);
    input.axes["Mouse Y"] = 40; // far more than the pitch limit in one go
    frames(5);
    EXPECT_FLOAT_EQ(look->rotationY, look->maximumY);
}

TEST_F(FpsTest, ALookTurnedBeforeItsFirstFrameFacesThatWayOnce) {
    look->setAngles(90, 10); // a level placing the view before anything ran
    frames(2);
    // A yaw of 90 and a pitch of 10 point the camera at about (0.985, 0.174, 0). A yaw applied
    // twice would make 180 and bring x close to 0.
    const glm::vec3 f = cameraObject->transform().forward();
    EXPECT_NEAR(f.x, std::cos(glm::radians(10.0f)), 1e-3f) << "turned right once, not twice";
    EXPECT_NEAR(f.y, std::sin(glm::radians(10.0f)), 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-3f);
}

TEST_F(FpsTest, NothingMovesAtTimeScaleZero) {
    frames(10);
    const glm::vec3 before = player->transform().position();
    world.time().timeScale = 0;
    input.axes["Joystick Move Y"] = 1;
    input.axes["Mouse X"] = 5;
    input.press("Jump");
    frames(30);
    // Compared exactly, without tolerance: even a tiny drift over the 30 paused frames is a
    // failure.
    EXPECT_EQ(player->transform().position(), before);
    EXPECT_EQ(look->rotationX, 0.0f);
}

TEST_F(FpsTest, TheStartSetsTheTimeScaleAndTriggersReachTheHooks) {
    world.time().timeScale = 0; // a level left paused
    engine::GameObject& pond = world.createObject("Pond");
    pond.setTag("Water");
    // The pond covers z from -4 to -2, straight ahead of the player, who starts at the origin
    // facing -Z.
    pond.transform().setPosition({0, 0.5f, -3});
    auto* volume = pond.addComponent<engine::BoxCollider>();
    volume->size = {2, 2, 2};
    // As a trigger it doesn't block the player, who walks into it and is reported to the hook.
    volume->isTrigger = true;
    std::vector<std::string> met;
    fpsPlayer->addTriggerHook([&](kit::fps::FPSPlayer&, engine::Collider& c) { met.push_back(c.gameObject().tag()); });
    frames(1);
    EXPECT_EQ(world.time().timeScale, 1.0f) << "the player's start runs the game";
    input.axes["Joystick Move Y"] = 1;
    // 60 frames are 1.2 s, enough at walking speed to cover the 2 m to the pond. The hook must
    // fire once on entry, not on each frame inside.
    frames(60);
    ASSERT_EQ(met.size(), 1u);
    EXPECT_EQ(met[0], "Water");
}

TEST_F(FpsTest, DamageLowersHitPointsToZeroAndNoFurther) {
    fpsPlayer->ApplyDamage(30);
    EXPECT_FLOAT_EQ(fpsPlayer->hitPoints, 70);
    fpsPlayer->ApplyDamage(-5);
    EXPECT_FLOAT_EQ(fpsPlayer->hitPoints, 70) << "negative damage heals nobody";
    // Far more than the 70 points left, so the result has to stop at 0 instead of going to -430.
    fpsPlayer->ApplyDamage(500);
    EXPECT_TRUE(fpsPlayer->dead());
    EXPECT_FLOAT_EQ(fpsPlayer->hitPoints, 0);
    fpsPlayer->HealPlayer(50);
    EXPECT_TRUE(fpsPlayer->dead()) << "the dead stay dead";
}

} // namespace
} // namespace fpstest
