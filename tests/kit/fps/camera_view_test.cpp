// The kit reading the player's camera view and writing its part of it. A
// stand-in view (a component with the kit's CameraView, as the game's camera
// control is) sits on the player's camera; each test sets it the way a
// camera controller would and checks the kit piece that depends on it.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/rigidbody.h"
#include "engine/render/scene/mesh_renderer.h"
#include "fps_fixture.h"
#include "kit/fps/camera_view.h"
#include "kit/fps/visible_body.h"

namespace fpstest {
namespace {

using kit::fps::WeaponBehavior;

struct StandInView : engine::Component, kit::fps::CameraView {
    static void describe(engine::TypeBuilder<StandInView>&) {}
};

class CameraViewTest : public FpsTest {
protected:
    CameraViewTest() { view = cameraObject->addComponent<StandInView>(); }
    StandInView* view = nullptr;
};

constexpr float kStandingEye = 1.65f; // the walker's 1.8 m less 0.15 m

TEST_F(CameraViewTest, TheWeaponAimsAlongTheViewBehindThePlayerFromThePlayersDepthAndHoldsFireWhileItOrbits) {
    WeaponBehavior& gun = addWeapon("Rifle");
    gun.bulletsLeft = gun.bulletsPerClip = 30;
    std::vector<std::string> struck;
    gun.addHitHook([&](WeaponBehavior&, const engine::RaycastHit& h) { struck.push_back(h.gameObject().name()); });
    // The eyes look down -Z at A. The view's camera stands behind the right
    // shoulder looking off to the right at B; along its line lie a post 2 m
    // out (between it and the player) and N 4.5 m out (just past the player
    // when the view is 4 m behind).
    target("A", {0, kStandingEye, -20}, {2, 2, 0.5f});
    const glm::vec3 at(0.6f, 2.0f, 4.0f), far(8.0f, 2.0f, -16.0f);
    const glm::vec3 d = glm::normalize(far - at);
    target("B", far, {3, 3, 0.5f});
    target("Post", at + d * 2.0f, glm::vec3(0.4f));
    target("N", at + d * 4.5f, glm::vec3(0.4f));
    engine::GameObject& orbit = world.createObject("Orbit");
    orbit.transform().setPositionAndRotation(at, engine::lookRotation(d));
    view->mainCameraTransform = &orbit.transform();
    frames(2);

    struct Case {
        const char* what;
        bool third, rotating;
        float zoom, current;
        const char* wantHit; // nullptr: no shot at all
    } cases[] = {
        {"first person: from the eyes", false, false, 0, 0, "A"},
        {"third person, 4 m behind: past the post", true, false, 4, 0, "N"},
        {"third person, 6 m behind: past the post and N", true, false, 6, 0, "B"},
        {"6 m wanted, pulled in 2 m: the player is 4 m out", true, false, 6, -2, "N"},
        {"orbiting round the player", true, true, 4, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->thirdPersonActive = c.third;
        view->rotating = c.rotating;
        view->zoomDistance = c.zoom;
        view->currentDistance = c.current;
        frames(10); // past the fire rate
        struck.clear();
        const int before = gun.bulletsLeft;
        input.press("Fire");
        frames(1);
        if (!c.wantHit) {
            EXPECT_EQ(gun.bulletsLeft, before) << "no bullet spent";
            EXPECT_TRUE(struck.empty());
            continue;
        }
        EXPECT_EQ(gun.bulletsLeft, before - 1);
        ASSERT_EQ(struck.size(), 1u);
        EXPECT_EQ(struck[0], c.wantHit);
    }
}

TEST_F(CameraViewTest, TheBodyIsSeenExactlyWhileTheViewIsBehindThePlayer) {
    engine::GameObject& bodyObject = world.createObject("Body");
    bodyObject.transform().setParent(&player->transform(), false);
    auto* body = bodyObject.addComponent<engine::MeshRenderer>();
    auto* visible = bodyObject.addComponent<kit::fps::VisibleBody>();
    visible->shadowSkinnedMesh = engine::Ref<engine::MeshRenderer>(body);
    view->thirdPersonActive = true; // already behind at the start
    frames(1);
    EXPECT_TRUE(visible->bodyShown());
    for (bool third : {false, true, false}) {
        SCOPED_TRACE(third ? "view behind" : "view at the eyes");
        view->thirdPersonActive = third; // nobody calls setThirdPerson
        frames(1);
        EXPECT_EQ(visible->bodyShown(), third);
        EXPECT_EQ(body->shadowsOnly, !third);
    }
}

TEST_F(CameraViewTest, WalkingBobsTheEyeAndStandingStillPutsItBackAtItsHeight) {
    frames(30);
    EXPECT_FLOAT_EQ(view->dampOriginY, walker->eyeHeight());
    EXPECT_EQ(view->dampOriginX, 0);
    input.axes["Joystick Move Y"] = 1;
    float lowY = 0, highY = 0, leftX = 0, rightX = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        const float y = view->dampOriginY - walker->eyeHeight();
        lowY = std::min(lowY, y), highY = std::max(highY, y);
        leftX = std::min(leftX, view->dampOriginX), rightX = std::max(rightX, view->dampOriginX);
    }
    // Walking is 4/7 of the sprint's speed: that share of the full bob.
    EXPECT_LT(lowY, -0.5f * walker->bobUp);
    EXPECT_GT(highY, 0.5f * walker->bobUp);
    EXPECT_GE(lowY, -walker->bobUp);
    EXPECT_LE(highY, walker->bobUp);
    EXPECT_LT(leftX, -0.5f * walker->bobSide);
    EXPECT_GT(rightX, 0.5f * walker->bobSide);
    EXPECT_EQ(view->bobAngles, glm::vec3(0.0f)) << "the bob moves the eye, not its angle";
    input.axes["Joystick Move Y"] = 0;
    frames(75);
    EXPECT_NEAR(view->dampOriginY, walker->eyeHeight(), 1e-3f);
    EXPECT_NEAR(view->dampOriginX, 0, 1e-3f);
}

TEST_F(CameraViewTest, AForcedMoveOfThePlayerTellsTheViewToJumpWithIt) {
    input.axes["Joystick Move Y"] = 1;
    frames(30);
    input.axes["Joystick Move Y"] = 0;
    frames(1); // the walker has seen the stick let go
    const glm::vec3 to(5.0f, 0.0f, -3.0f);
    walker->movePlayer(to);
    EXPECT_FLOAT_EQ(view->movingTime, static_cast<float>(world.time().time));
    EXPECT_EQ(view->tempLerpPos, to);
    EXPECT_EQ(view->targetPos, to);
    frames(1);
    EXPECT_LT(glm::distance(player->transform().position(), to), 0.02f) << "put there standing still";
}

} // namespace
} // namespace fpstest
