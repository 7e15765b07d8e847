// What the player sees of its own kit: the gun's sway behind the look, the
// gun raised to the middle with the sights, and the body shown only when the
// view leaves the player's eyes.
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/scene/mesh_renderer.h"
#include "fps_fixture.h"
#include "kit/fps/gun_sway.h"
#include "kit/fps/ironsights.h"
#include "kit/fps/visible_body.h"

namespace fpstest {
namespace {

// Fits the weapons object with a GunSway, so the tests can drive the look through turn() and read
// the lag through gunForwardSeenFromCamera(). The sway's own figures are read from the component.
class GunSwayTest : public FpsTest {
protected:
    GunSwayTest() {
        weaponsObject->transform().setLocalPosition({0.2f, -0.2f, -0.4f});
        sway = weaponsObject->addComponent<kit::fps::GunSway>();
        // The position is set first and one frame is run here, so the pose that a test reads as
        // the rest pose at its start is the one given above.
        frames(1);
    }
    // The look turned by (yaw, pitch) degrees a frame, `n` frames.
    void turn(float yaw, float pitch, int n) {
        // The angles are added before each frame, so turn(1.5f, 0, 5) brings the look 7.5 degrees
        // round in five steps. With both at 0 it just lets frames pass while the look stands
        // still.
        for (int i = 0; i < n; ++i) {
            look->setAngles(look->rotationX + yaw, look->rotationY + pitch);
            frames(1);
        }
    }
    // The weapons' forward in the camera's own space.
    glm::vec3 gunForwardSeenFromCamera() const {
        // Undoing the camera's world rotation removes the look itself, so what remains is how far
        // the gun points away from the middle of the view. A gun at rest gives engine::kForward,
        // which is along -z.
        const glm::quat rel = glm::inverse(cameraObject->transform().rotation()) * weaponsObject->transform().rotation();
        return rel * engine::kForward;
    }
    kit::fps::GunSway* sway = nullptr;
};

TEST_F(GunSwayTest, TheGunLagsBehindEachTurnOfTheLookThenSettlesBackToItsPose) {
    const glm::vec3 restPosition = weaponsObject->transform().localPosition();
    struct Case {
        const char* what;
        float yaw, pitch;
        float side, up; // which way the gun points in the camera's view while lagging: x right, y up
    } cases[] = {
        {"turning right", 1.5f, 0, -1, 0},
        {"turning left", -1.5f, 0, 1, 0},
        {"looking up", 0, 1.5f, 0, -1},
        {"looking down", 0, -1.5f, 0, 1},
    };
    // The cases share one gun and nothing is reset between them, so each has to settle fully
    // before the next begins; that is what the still stretch at the end of the loop is for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turn(c.yaw, c.pitch, 5);
        const glm::vec3 f = gunForwardSeenFromCamera();
        if (c.side != 0) {
            // Multiplying by the expected sign lets one check serve both directions: with side -1,
            // an f.x of -0.02 gives 0.02, which passes 0.005.
            EXPECT_GT(f.x * c.side, 0.005f) << f.x;
        } else {
            EXPECT_GT(f.y * c.up, 0.005f) << f.y;
        }
        // A case with side 0 is a pitch turn, so x is the axis that must stay still; in a yaw turn
        // it is y.
        EXPECT_LT(std::abs(c.side == 0 ? f.x : f.y), 1e-4f) << "only the axis that turned sways";
        turn(0, 0, 75); // a second and a half still
        EXPECT_NEAR(sway->localSide, 0, 0.01f);
        EXPECT_NEAR(sway->localRaise, 0, 0.01f);
        // Forward is -z, so the negated z is the cosine of the angle to the view's middle; 0.99999
        // allows about a quarter of a degree.
        EXPECT_GT(-gunForwardSeenFromCamera().z, 0.99999f);
        EXPECT_LT(glm::distance(weaponsObject->transform().localPosition(), restPosition), 1e-4f);
    }
}

TEST_F(GunSwayTest, AFastTurnSwaysNoFurtherThanTheLimitAndAPauseHoldsTheGun) {
    turn(40, -40, 3);
    // This shows that the sway really came up to the limit. The two checks below would also pass
    // for a gun that hardly moved.
    EXPECT_NEAR(std::abs(sway->localSide), sway->maxSway, 1.0f);
    EXPECT_LE(std::abs(sway->localSide), sway->maxSway);
    EXPECT_LE(std::abs(sway->localRaise), sway->maxSway);
    const float side = sway->localSide;
    const glm::quat held = weaponsObject->transform().localRotation();
    world.time().timeScale = 0;
    frames(20);
    // Exact equality is meant: with the time scale at 0 not even a tiny step of the sway may be
    // taken.
    EXPECT_EQ(sway->localSide, side);
    EXPECT_EQ(weaponsObject->transform().localRotation(), held);
    world.time().timeScale = 1;
    frames(5);
    // The look is still now, so a shrinking sway shows that the pause held the motion and did not
    // end it.
    EXPECT_LT(std::abs(sway->localSide), std::abs(side));
}

TEST_F(GunSwayTest, SwitchedOffTheGunReturnsToItsOwnPose) {
    const glm::vec3 restPosition = weaponsObject->transform().localPosition();
    const glm::quat restRotation = weaponsObject->transform().localRotation();
    turn(2, 2, 4);
    // Without this the checks below would prove nothing, since a gun that never left its pose
    // would pass them too.
    ASSERT_GT(glm::distance(weaponsObject->transform().localPosition(), restPosition), 1e-3f);
    // No frame runs between this call and the checks, so the pose has to be put back inside
    // setEnabled() itself, at once and exactly.
    sway->setEnabled(false);
    EXPECT_EQ(weaponsObject->transform().localPosition(), restPosition);
    EXPECT_EQ(weaponsObject->transform().localRotation(), restRotation);
}

TEST_F(FpsTest, TheSightsBringTheGunInHandToTheMiddleAndAGunPutAwayGoesBackToTheHip) {
    kit::fps::WeaponBehavior& pistol = addWeapon("Pistol");
    kit::fps::WeaponBehavior& rifle = addWeapon("Rifle");
    const glm::vec3 hip{0.22f, -0.2f, -0.45f};
    pistol.transform().setLocalPosition(hip);
    rifle.transform().setLocalPosition(hip);
    auto* sights = cameraObject->getComponent<kit::fps::Ironsights>();
    frames(1);
    ASSERT_EQ(weapons->current(), &pistol);
    EXPECT_EQ(pistol.transform().localPosition(), hip) << "not zoomed: the gun stays at the hip";

    input.heldNames.insert("Zoom");
    // 120 frames of 0.02 s are 2.4 s, time for the zoom to finish.
    frames(120);
    EXPECT_NEAR(sights->zoomShare(), 1.0f, 1e-3f);
    const glm::vec3 raised = pistol.transform().localPosition();
    EXPECT_NEAR(glm::distance(raised, sights->aimPosition), 0.0f, 1e-3f) << "fully zoomed: at the aim position";

    input.heldNames.erase("Zoom");
    // Two frames after letting go the zoom is still on its way down. The bounds below make sure of
    // that, because at either end the blend would not be tested.
    frames(2);
    const float partWay = sights->zoomShare();
    ASSERT_GT(partWay, 0.05f);
    ASSERT_LT(partWay, 0.95f);
    const glm::vec3 between = pistol.transform().localPosition();
    // The expected x is a straight blend from hip to aim position: with an aim x of 0 and a share
    // of 0.75 it would be 0.22 - 0.22 * 0.75 = 0.055.
    EXPECT_NEAR(between.x, hip.x + (sights->aimPosition.x - hip.x) * partWay, 1e-4f)
        << "the gun follows the zoom, not a clock of its own";

    input.heldNames.insert("Zoom");
    frames(120);
    ASSERT_TRUE(weapons->selectWeapon(1));
    frames(1);
    EXPECT_EQ(pistol.transform().localPosition(), hip) << "put away while raised: back at its hip for next time";
    EXPECT_NEAR(glm::distance(rifle.transform().localPosition(), sights->aimPosition), 0.0f, 1e-3f)
        << "the gun taken out comes up at once: the view is still zoomed";
    input.heldNames.erase("Zoom");
    frames(200);
    EXPECT_NEAR(glm::distance(rifle.transform().localPosition(), hip), 0.0f, 1e-3f);
}

// Builds a body under the player with a gun under it, and arms under the camera. One VisibleBody,
// sitting on the body object, switches all three renderers.
class VisibleBodyTest : public FpsTest {
protected:
    VisibleBodyTest() {
        engine::GameObject& bodyObject = world.createObject("Body");
        bodyObject.transform().setParent(&player->transform(), false);
        body = bodyObject.addComponent<engine::MeshRenderer>();
        engine::GameObject& gunObject = world.createObject("Body Gun");
        gunObject.transform().setParent(&bodyObject.transform(), false);
        gun = gunObject.addComponent<engine::MeshRenderer>();
        engine::GameObject& armsObject = world.createObject("Arms");
        armsObject.transform().setParent(&cameraObject->transform(), false);
        arms = armsObject.addComponent<engine::MeshRenderer>();
        visible = bodyObject.addComponent<kit::fps::VisibleBody>();
        // No frame runs after the references are set, so a test can still change them or the view
        // before the component's first frame.
        visible->shadowSkinnedMesh = engine::Ref<engine::MeshRenderer>(body);
        visible->weaponMesh = engine::Ref<engine::MeshRenderer>(gun);
        visible->fpSkinnedMesh = engine::Ref<engine::MeshRenderer>(arms);
    }
    void expectView(bool third) {
        // In first person the body and its gun are shadows only: no camera sees them.
        EXPECT_TRUE(body->enabled() && gun->enabled()) << "their shadow falls in either view";
        EXPECT_EQ(!body->shadowsOnly, third);
        EXPECT_EQ(!gun->shadowsOnly, third);
        // The arms go the opposite way to the body and are switched off altogether, where the body
        // and its gun stay enabled and change shadowsOnly.
        EXPECT_EQ(arms->enabled(), !third);
        EXPECT_EQ(visible->bodyShown(), third);
    }
    engine::MeshRenderer *body = nullptr, *gun = nullptr, *arms = nullptr;
    kit::fps::VisibleBody* visible = nullptr;
};

TEST_F(VisibleBodyTest, TheBodyIsHiddenInFirstPersonAndFollowsTheSwitchInTheSameFramePausedOrNot) {
    frames(2);
    expectView(false);
    EXPECT_EQ(visible->camModeSwitchedTime, 0) << "the first view is no switch";

    visible->thirdPerson = true; // as the camera control writes it during its update
    frames(1);
    expectView(true);
    const float firstSwitch = visible->camModeSwitchedTime;
    EXPECT_NEAR(firstSwitch, world.time().unscaledTime, 1e-4);

    // Unscaled time goes on while the game is paused, so after three more frames the next switch
    // must carry a later time than the first.
    world.time().timeScale = 0;
    frames(3);
    // The view is checked straight after this call, so setThirdPerson() has to apply it itself.
    // The plain write to thirdPerson above takes effect in the next frame.
    visible->setThirdPerson(false);
    expectView(false);
    EXPECT_GT(visible->camModeSwitchedTime, firstSwitch);
    // Further frames check that the component's own update does not turn the view back.
    frames(2);
    expectView(false);
}

TEST_F(VisibleBodyTest, AStartInThirdPersonShowsTheBodyAndUnsetRenderersAreLeftOut) {
    visible->fpSkinnedMesh = {};
    visible->thirdPerson = true;
    frames(1);
    EXPECT_TRUE(body->enabled() && !body->shadowsOnly);
    EXPECT_TRUE(gun->enabled() && !gun->shadowsOnly);
    EXPECT_TRUE(arms->enabled()) << "not the body's to hide once unset";
}

} // namespace
} // namespace fpstest
