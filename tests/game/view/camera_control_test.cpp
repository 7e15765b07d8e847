// The player's camera control on the kit's player (real physics, scripted
// input): the camera key's tap and hold, the third-person orbit kept out of a
// wall, the zoom's limits, the way back into the head, the first-person roll
// and lean, the landing dip handed to the sights, a paused game, and the
// view jumping with the world when it is recentred round the player.
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/scene/mesh_renderer.h"
#include "game/view/camera_control.h"
#include "kit/fps/gun_sway.h"
#include "kit/fps/ironsights.h"
#include "kit/fps/visible_body.h"
#include "kit/fps/world_recenter.h"
#include "tests/kit/fps/fps_fixture.h"

namespace fpstest {
namespace {

using game::CameraControl;

TEST(CameraControlClampAngle, WrapsBySignThenClamps) {
    struct Case {
        float angle, min, max, want;
    } cases[] = {
        {370, -360, 360, 10},   {-370, -360, 360, -10}, // the remainder keeps the angle's sign
        {725, -25, 85, 5},      {-725, -360, 360, -5},  {360, -360, 360, 0},
        {-30, -25, 85, -25},    {100, -25, 85, 85},     // then the limits
        {400, -25, 85, 40},     {-340, -25, 85, -25},   // -340 stays -340 (not 20) and is clamped
        {84.5f, -25, 85, 84.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.want)
            << c.angle << " in " << c.min << ".." << c.max;
}

// The kit's player with the camera control on its camera, the way the Player
// template builds it: no lean object (the camera control places the view),
// the gun's sway on the weapons, the body model under the player.
class CameraControlTest : public FpsTest {
protected:
    CameraControlTest() {
        walker->leanObj = {};
        fpsPlayer->weaponObj = engine::Ref<engine::GameObject>(weaponsObject);
        sway = weaponsObject->addComponent<kit::fps::GunSway>();
        sights = cameraObject->getComponent<kit::fps::Ironsights>();
        engine::GameObject& bodyObject = world.createObject("Body");
        bodyObject.transform().setParent(&player->transform(), false);
        body = bodyObject.addComponent<engine::MeshRenderer>();
        visible = bodyObject.addComponent<kit::fps::VisibleBody>();
        visible->shadowSkinnedMesh = engine::Ref<engine::MeshRenderer>(body);
        walker->VisibleBody = engine::Ref<engine::GameObject>(&bodyObject);
        recenter = player->addComponent<kit::fps::WorldRecenter>(); // 1000 m out: never on this floor
        cam = cameraObject->addComponent<CameraControl>();
        cam->offset = {-0.5f, 1.8f};
        cam->fpZoomHeadHeight = 1.65f;
        cam->clipMask = ~engine::layerBit(8);
        frames(60); // settled on the floor, past the level's first second
    }
    void tap() {
        input.press("Toggle Camera");
        frames(1);
        input.heldNames.erase("Toggle Camera");
        frames(1);
    }
    void hold(int n) {
        input.press("Toggle Camera");
        frames(n);
        input.heldNames.erase("Toggle Camera");
    }
    glm::vec3 head() const { return player->transform().position() + glm::vec3(0, walker->eyeHeight(), 0); }
    glm::vec3 cameraAt() const { return cameraObject->transform().position(); }
    glm::vec3 cameraForward() const { return cameraObject->transform().forward(); }

    kit::fps::WorldRecenter* recenter = nullptr;
    kit::fps::GunSway* sway = nullptr;
    kit::fps::Ironsights* sights = nullptr;
    kit::fps::VisibleBody* visible = nullptr;
    engine::MeshRenderer* body = nullptr;
    CameraControl* cam = nullptr;
};

TEST_F(CameraControlTest, FirstPersonSitsAtTheHeadWithTheBodyHidden) {
    EXPECT_FALSE(cam->thirdPersonActive);
    EXPECT_LT(glm::distance(cameraAt(), head()), 0.02f);
    EXPECT_TRUE(body->shadowsOnly) << "first person: only the body's shadow";
    EXPECT_TRUE(sway->enabled());
}

TEST_F(CameraControlTest, TheCameraKeysTapAndHoldInEachView) {
    struct Case {
        const char* what;
        bool startInThird;
        int heldFrames; // frames of 1/50 s the key stays down
        bool thirdWhileHeld, rotatingWhileHeld, switchingBack;
    } cases[] = {
        {"a tap in first person goes to third on the press, the release does not come back", false, 1, true, false,
         false},
        {"held in first person: third person, then a free orbit after 0.2 s", false, 20, true, true, false},
        {"a tap in third person starts the zoom back into the head", true, 1, true, false, true},
        {"held in third person orbits and does not switch back", true, 20, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.startInThird) {
            tap();
            frames(50);
            ASSERT_TRUE(cam->thirdPersonActive);
        }
        input.press("Toggle Camera");
        frames(1);
        EXPECT_TRUE(cam->thirdPersonActive) << "on the press itself";
        frames(c.heldFrames - 1);
        EXPECT_EQ(cam->thirdPersonActive, c.thirdWhileHeld);
        EXPECT_EQ(cam->rotating, c.rotatingWhileHeld);
        input.heldNames.erase("Toggle Camera");
        frames(1);
        EXPECT_FALSE(cam->rotating) << "released";
        if (c.switchingBack) {
            frames(100);
            EXPECT_FALSE(cam->thirdPersonActive) << "back in first person";
        } else {
            frames(100);
            EXPECT_TRUE(cam->thirdPersonActive);
        }
        // Back to first person for the next case.
        while (cam->thirdPersonActive) {
            tap();
            frames(100);
        }
        ASSERT_FALSE(cam->thirdPersonActive);
    }
}

TEST_F(CameraControlTest, TheKeyDoesNothingWhenThirdPersonIsNotAllowed) {
    cam->allowThirdPerson = false;
    tap();
    hold(30);
    frames(10);
    EXPECT_FALSE(cam->thirdPersonActive);
    EXPECT_FALSE(cam->rotating);
    EXPECT_LT(glm::distance(cameraAt(), head()), 0.02f);
}

TEST_F(CameraControlTest, ThirdPersonOrbitsBehindTheShoulderAndShowsTheBody) {
    look->setAngles(90, 0); // facing +X
    frames(2);
    tap();
    frames(100);
    ASSERT_TRUE(cam->thirdPersonActive);
    EXPECT_TRUE(body->enabled() && !body->shadowsOnly);
    EXPECT_FALSE(sway->enabled());
    EXPECT_TRUE(look->thirdPerson);
    EXPECT_FLOAT_EQ(cam->zoomDistance, cam->maxZoom * 0.5f);
    const glm::vec3 from = player->transform().position();
    const glm::vec3 c = cameraAt();
    // Behind (-X) by the zoom distance, over the right shoulder (+Z is right when facing +X), at the offset's height.
    EXPECT_NEAR(from.x - c.x, cam->zoomDistance, 0.1f);
    EXPECT_NEAR(c.z - from.z, 0.5f, 0.05f);
    EXPECT_NEAR(c.y - from.y, cam->offset.y, 0.05f);
    EXPECT_GT(cameraForward().x, 0.999f) << "looking where the player looks";
}

TEST_F(CameraControlTest, AWallBehindPullsTheCameraInFrontOfIt) {
    // A wall 3 m behind the player (it faces -Z), across the whole view.
    const float wallZ = player->transform().position().z + 3.0f;
    target("Wall", {0, 1.5f, wallZ + 0.1f}, {10, 3, 0.2f});
    tap();
    float worst = -1e9f;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        worst = std::max(worst, cam->currentDistance - (cam->targetDistance + 0.5f));
    }
    ASSERT_TRUE(cam->thirdPersonActive);
    EXPECT_LE(worst, 1e-5f) << "the smoothed correction never exceeds the line of sight's + 0.5";
    // The correction is the sphere's contact along the cast, less the zoom, plus the padding.
    const glm::vec3 origin = player->transform().position() + glm::vec3(0, cam->offset.y * 1.25f, 0);
    const auto hits = physics->sphereCastAll(engine::Ray{origin, {0, 0, 1}}, cam->sphereSizeTpCol, 10.0f,
                                             ~engine::layerBit(8));
    ASSERT_FALSE(hits.empty());
    EXPECT_NEAR(cam->targetDistance, hits.front().distance - cam->zoomDistance + cam->rayTestPadding, 0.05f);
    EXPECT_NEAR(cam->currentDistance, cam->targetDistance, 0.05f) << "settled";
    // So the camera stands about half a metre short of the sphere's contact, in front of the wall.
    const float back = cameraAt().z - player->transform().position().z;
    EXPECT_NEAR(back, hits.front().distance - 0.5f, 0.1f);
    EXPECT_LT(cameraAt().z, wallZ - 0.3f);

    // Nothing in the way: no correction, the whole zoom.
    engine::GameObject* wall = world.find("Wall");
    wall->setActive(false);
    frames(100);
    EXPECT_EQ(cam->targetDistance, 0);
    EXPECT_NEAR(cameraAt().z - player->transform().position().z, cam->zoomDistance, 0.1f);
}

TEST_F(CameraControlTest, TheScrollWheelZoomsWithinItsLimits) {
    tap();
    frames(20);
    struct Step {
        float scroll, zoom;
    } steps[] = {
        {0.2f, 4.0f},  // a notch closer: 5 units per unit of the axis
        {-0.2f, 5.0f}, // and back
        {1.0f, 1.45f}, // never nearer than minZoom
        {-10, 10},     // never farther than maxZoom
        {0.1f, 9.5f},
    };
    for (const Step& s : steps) {
        input.axes["Mouse Scroll Wheel"] = s.scroll;
        frames(1);
        input.axes.erase("Mouse Scroll Wheel");
        EXPECT_FLOAT_EQ(cam->zoomDistance, s.zoom) << "after " << s.scroll;
    }
    frames(150);
    EXPECT_NEAR(glm::distance(glm::vec2(cameraAt().x, cameraAt().z),
                              glm::vec2(player->transform().position().x, player->transform().position().z)),
                std::sqrt(9.5f * 9.5f + 0.25f), 0.15f);
}

TEST_F(CameraControlTest, ATapInThirdPersonZoomsBackIntoTheHeadFacingTheSameWay) {
    tap();
    frames(100);
    input.axes["Mouse X"] = 2; // turn right 50 degrees while behind
    frames(25);
    input.axes.erase("Mouse X");
    frames(60);
    const glm::vec3 facing = cameraForward();
    tap();
    float last = cam->smoothedDistance;
    bool shrinking = true;
    int frame = 0;
    for (; frame < 200 && cam->thirdPersonActive; ++frame) {
        shrinking = shrinking && cam->smoothedDistance <= last + 1e-5f;
        last = cam->smoothedDistance;
        frames(1);
    }
    EXPECT_TRUE(shrinking) << "a smooth zoom in, never back out";
    ASSERT_FALSE(cam->thirdPersonActive) << "first person resumes once the zoom is short";
    EXPECT_GT(frame, 5) << "not at once";
    frames(1);
    EXPECT_LT(glm::distance(cameraAt(), head()), 0.05f);
    EXPECT_GT(glm::dot(cameraForward(), facing), 0.999f);
    EXPECT_TRUE(body->shadowsOnly);
    EXPECT_TRUE(sway->enabled());
    EXPECT_FALSE(look->thirdPerson);
    EXPECT_NEAR(look->rotationX, 50, 0.5f);
    // The look turns the view again.
    input.axes["Mouse X"] = 1;
    frames(1);
    input.axes.erase("Mouse X");
    frames(1);
    EXPECT_NEAR(look->rotationX, 51, 0.5f);
}

TEST_F(CameraControlTest, PitchInThirdPersonStaysWithinItsLimits) {
    tap();
    frames(20);
    struct Case {
        float pitch, want;
    } cases[] = {{-80, -25}, {84, 84}, {10, 10}};
    for (const Case& c : cases) {
        look->setAngles(look->rotationX, c.pitch);
        frames(150);
        const float seen = glm::degrees(std::asin(cameraForward().y));
        EXPECT_NEAR(seen, c.want, 0.5f) << "look pitch " << c.pitch;
    }
}

TEST_F(CameraControlTest, HoldingTheKeyOrbitsRoundTheIdleBodyAndMovingRealignsTheLook) {
    tap();
    frames(60);
    const glm::quat facing = visible->transform().localRotation();
    input.press("Toggle Camera"); // held: orbit
    frames(15);
    ASSERT_TRUE(cam->rotating);
    input.axes["Mouse X"] = 3;
    frames(30); // 90 degrees round
    input.axes.erase("Mouse X");
    frames(60);
    EXPECT_TRUE(look->tpIdleCamRotate);
    EXPECT_LT(glm::angle(visible->transform().localRotation() * glm::inverse(facing)), 1e-3f)
        << "the body keeps its facing while the view orbits";
    const glm::vec3 c = cameraAt() - player->transform().position();
    EXPECT_GT(std::abs(c.x), 3.0f) << "the camera went round to the side";
    input.axes["Joystick Move Y"] = 1; // moving while held: marked as rotated
    frames(5);
    EXPECT_TRUE(cam->rotating);
    EXPECT_TRUE(look->tpIdleCamRotate) << "still orbiting";
    // Let go and keep walking: acting again, the look's yaw goes back to the pivot's.
    input.heldNames.erase("Toggle Camera");
    frames(2);
    EXPECT_FALSE(cam->rotating);
    EXPECT_FALSE(look->tpIdleCamRotate);
    EXPECT_NEAR(std::fmod(look->rotationX + 360.0f, 360.0f), 0, 1.0f);
    EXPECT_LT(glm::angle(visible->transform().localRotation() * glm::inverse(facing)), 1e-3f)
        << "the body faces the way it walks";
}

TEST_F(CameraControlTest, LeaningMovesAndRollsTheFirstPersonView) {
    input.heldNames.insert("Lean Right");
    frames(100);
    const glm::vec3 offset = cameraAt() - head();
    EXPECT_NEAR(offset.x, walker->leanDistance, 0.03f) << "aside to the right (facing -Z)";
    const float roll = cameraObject->transform().localEulerAngles().z;
    EXPECT_NEAR(roll > 180 ? roll - 360 : roll, -walker->leanAmt, 1.0f) << "rolled to the right";
    input.heldNames.erase("Lean Right");
    frames(150);
    EXPECT_LT(glm::distance(cameraAt(), head()), 0.02f);
    const float level = cameraObject->transform().localEulerAngles().z;
    EXPECT_LT(std::min(level, 360 - level), 0.2f) << "the roll returns to level";
}

TEST_F(CameraControlTest, TheRollReturnsFastInTheLevelsFirstSecond) {
    // A fresh camera control: its start is the level's load.
    world.destroy(*cam);
    frames(1);
    cam = cameraObject->addComponent<CameraControl>();
    frames(2);
    EXPECT_FLOAT_EQ(cam->returnSpeedAmt, 32);
    frames(55);
    EXPECT_FLOAT_EQ(cam->returnSpeedAmt, sights->rollReturnSpeed);
}

TEST_F(CameraControlTest, AForcedMoveIsFollowedAtOnceAndAnOrdinaryOneSmoothly) {
    struct Case {
        bool forced;
        float maxLagAfterOneFrame, minLag;
    } cases[] = {{true, 0.05f, 0.0f}, {false, 10.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forced ? "forced" : "ordinary");
        frames(60);
        if (c.forced) cam->movingTime = static_cast<float>(world.time().time);
        player->transform().setPosition(player->transform().position() + glm::vec3(10, 0, 0));
        frames(1);
        const float lag = glm::distance(cameraAt(), head());
        EXPECT_LE(lag, c.maxLagAfterOneFrame);
        EXPECT_GE(lag, c.minLag);
        EXPECT_EQ(cam->lerpSpeedAmt == 0, c.forced);
    }
}

TEST_F(CameraControlTest, ALandingDipsTheGunAndAForcedMoveSuppressesIt) {
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "after a forced move" : "a plain jump");
        frames(30);
        input.press("Jump");
        float deepest = 0;
        for (int i = 0; i < 120; ++i) {
            if (forced) cam->movingTime = static_cast<float>(world.time().time);
            frames(1);
            deepest = std::min(deepest, sights->jumpAmt);
        }
        if (forced) {
            EXPECT_EQ(deepest, 0);
        } else {
            // Down for the first half of landTime at landAmt a second, over 96.
            EXPECT_LT(deepest, -0.02f);
            EXPECT_GT(deepest, -cam->landAmt * cam->landTime * 0.5f / 96.0f - 0.005f);
        }
        EXPECT_EQ(sights->jumpAmt, 0) << "over again";
    }
}

TEST_F(CameraControlTest, AfterTheWorldIsRecentredTheViewJumpsWithItForATenthOfASecondOfScaledTime) {
    ASSERT_EQ(cam->WorldRecenterComponent, recenter) << "taken from the player at start";
    // Frames of 0.03 s: the tenth of a second times the time scale is three
    // frames at any time scale, the fourth is past it.
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(::testing::Message() << "time scale " << scale);
        player->transform().setPosition({8, player->transform().position().y, 0});
        frames(60); // the view has caught up out there
        world.time().timeScale = scale;
        recenter->recenterDistance = 5;
        frames(1); // shifted back by 8 m at the end of this frame
        ASSERT_FLOAT_EQ(recenter->worldRecenterTime, static_cast<float>(world.time().time));
        recenter->recenterDistance = 1000;
        ASSERT_LT(std::abs(player->transform().position().x), 1e-4f);
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(::testing::Message() << "frame " << i << " after the shift");
            // A step aside by code each frame: followed at once only while the jump lasts.
            player->transform().setPosition(player->transform().position() + glm::vec3(0, 0, 1));
            world.step(0.03f);
            input.endFrame();
            const float lag = glm::distance(cam->tempLerpPos, player->transform().position());
            if (i <= 3) {
                EXPECT_LT(lag, 1e-3f);
                EXPECT_LT(glm::distance(cameraAt(), head()), 0.05f) << "at the head, not 8 m back where it was";
            } else {
                EXPECT_GT(lag, 0.1f) << "smoothing again";
            }
        }
        world.time().timeScale = 1;
        player->transform().setPosition({0, player->transform().position().y, 0});
    }
}

TEST_F(CameraControlTest, APausedGameMovesNoCameraAndWorksTheDipOutWithNoFrameTime) {
    tap();
    frames(30);
    const glm::vec3 at = cameraAt();
    const glm::quat turned = cameraObject->transform().rotation();
    const float zoom = cam->zoomDistance, landValue = cam->landValue;
    world.time().timeScale = 0;
    input.axes["Mouse Scroll Wheel"] = 1;
    input.axes["Mouse X"] = 5;
    player->transform().setPosition(player->transform().position() + glm::vec3(3, 0, 0));
    input.press("Toggle Camera");
    frames(20);
    EXPECT_LT(glm::distance(cameraAt(), at + glm::vec3(3, 0, 0)), 1e-4f) << "carried by the player, not moved by the camera";
    EXPECT_LT(glm::angle(cameraObject->transform().rotation() * glm::inverse(turned)), 1e-4f);
    EXPECT_EQ(cam->zoomDistance, zoom);
    EXPECT_TRUE(cam->thirdPersonActive);
    EXPECT_EQ(cam->landValue, landValue);
}

} // namespace
} // namespace fpstest
