// The fixed step: time scale 0 stops it, gravity switched on and off, what
// interpolation does to the drawn pose (and not to the physics), bodies built
// from scene data, and one Bullet world per loaded scene.
#include <gmock/gmock.h>

#include "engine/render/primitives.h"
#include "physics_fixture.h"

namespace {

using physicstest::PhysicsTest;

TEST_F(PhysicsTest, TimeScaleZeroStopsTheStepAndOneResumesIt) {
    engine::Rigidbody& body = dropBox("Crate", {0, 10, 0});
    frames(10);
    const float y = body.transform().position().y;
    const glm::vec3 v = body.velocity();
    ASSERT_LT(y, 10.0f);
    world.setTimeScale(0);
    frames(50);
    // Compared exactly, not within a tolerance: with no step run, neither position nor velocity
    // may change by even a rounding error.
    EXPECT_EQ(body.transform().position().y, y);
    EXPECT_EQ(body.velocity(), v);
    world.setTimeScale(1);
    frames(5);
    EXPECT_LT(body.transform().position().y, y);
}

TEST_F(PhysicsTest, GravityCanBeSwitchedOnLikeAShotBirdFalling) {
    engine::Rigidbody& bird = dropBox("Bird", {0, 10, 0});
    // Written straight to the field because the body has not been stepped yet; once it has been
    // simulated, the change below goes through setUseGravity.
    bird.useGravity = false;
    frames(50);
    EXPECT_FLOAT_EQ(bird.transform().position().y, 10.0f);
    bird.setUseGravity(true);
    frames(50); // one second: about 4.9 m
    // Stepping overshoots the exact 4.9 m a little: velocity is updated before position, so 50
    // steps fall 9.81 * 0.02 * 0.02 * (1 + 2 + ... + 50), about 5.0 m. The tolerance of 0.3 covers
    // that.
    EXPECT_NEAR(bird.transform().position().y, 10.0f - 4.9f, 0.3f);
    EXPECT_LT(bird.velocity().y, -9.0f);
}

TEST_F(PhysicsTest, MovingADynamicBodyByCodeTeleportsItAndKeepsItsVelocity) {
    engine::Rigidbody& body = dropBox("Crate", {0, 10, 0});
    frames(10);
    const float vy = body.velocity().y;
    body.transform().setPosition({5, 20, 0});
    frames(1);
    EXPECT_NEAR(body.transform().position().x, 5.0f, 1e-4f);
    // One step after the teleport, gravity is added to the old velocity first and the result then
    // moves the body. Ten steps give vy of about -1.96, the eleventh makes it -2.16, so y ends
    // near 20 - 0.043 = 19.957. Had the teleport reset the velocity, y would be about 19.996,
    // outside the tolerance.
    EXPECT_NEAR(body.transform().position().y, 20.0f + (vy - 9.81f * 0.02f) * 0.02f, 1e-3f);
}

// The twin is the yardstick: it starts at the same height with the same velocity, 10 m to the
// side, and never changes its collider. Any velocity lost or gained when the walker's shape is
// replaced shows up as a difference between the two.
TEST_F(PhysicsTest, ABodyWhoseColliderChangesKeepsItsMotion) {
    engine::Rigidbody& body = dropBox("Walker", {0, 20, 0});
    engine::Rigidbody& twin = dropBox("Twin", {10, 20, 0});
    body.setVelocity({2, 0, 0});
    twin.setVelocity({2, 0, 0});
    frames(1); // the bodies exist from the first step; the velocities above came too early
    body.setVelocity({2, 0, 0});
    twin.setVelocity({2, 0, 0});
    frames(20);
    auto* box = body.getComponent<engine::BoxCollider>();
    box->size = {1, 0.5f, 1}; // crouching: a smaller shape, the same motion
    // Called after the size is written, while the body is already in motion, so that the new shape
    // is taken up in mid-fall.
    box->refresh();
    frames(20);
    EXPECT_NEAR(body.velocity().y, twin.velocity().y, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(body.transform().position().y, twin.transform().position().y, 1e-3f);
    engine::RaycastHit hit;
    // The ray starts 5 m above the body's centre and follows it wherever it has fallen. The old
    // box would be hit 0.5 above the centre, the new one at half of its 0.5 height, 0.25.
    ASSERT_TRUE(physics->raycast(engine::Ray{body.transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}}, 10.0f, hit));
    EXPECT_NEAR(hit.point.y, body.transform().position().y + 0.25f, 1e-2f); // the new, lower top
}

// Two bodies fall side by side from the same height, and only one interpolates. The plain one
// shows the stepped pose, so comparing them separates what is drawn from what is simulated.
TEST_F(PhysicsTest, InterpolationSmoothsTheDrawnPoseWithoutChangingThePhysics) {
    engine::Rigidbody& plain = dropBox("Plain", {0, 10, 0});
    engine::Rigidbody& smooth = dropBox("Smooth", {10, 10, 0});
    smooth.interpolate = true;
    // Frames of 7 ms against 20 ms steps: most frames run no step.
    std::vector<float> drawn;
    float lastPlain = 10.0f;
    int framesWithoutMove = 0;
    for (int i = 0; i < 60; ++i) {
        world.step(0.007f);
        drawn.push_back(smooth.transform().position().y);
        if (plain.transform().position().y == lastPlain) ++framesWithoutMove;
        lastPlain = plain.transform().position().y;
    }
    // 60 frames of 7 ms make 420 ms, enough for about 21 steps of 20 ms, so the plain body stands
    // still in roughly 39 of the 60 frames.
    EXPECT_GT(framesWithoutMove, 30); // the plain body jumps step by step
    // A falling body may never be drawn higher than in the frame before, which would happen if the
    // blend overshot or jumped back when a new step arrives.
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_LE(drawn[i], drawn[i - 1]);
    int smoothFramesWithoutMove = 0;
    // The comparison is a bool, so each pair of equal neighbours adds one. Up to two still frames
    // are allowed.
    for (size_t i = 1; i < drawn.size(); ++i) smoothFramesWithoutMove += drawn[i] == drawn[i - 1];
    EXPECT_LT(smoothFramesWithoutMove, 3); // ... the interpolated one moves every frame
    // Same physics for both: equal velocities; the drawn pose trails the plain one by under a step.
    EXPECT_FLOAT_EQ(smooth.velocity().y, plain.velocity().y);
    // Both are falling, so trailing behind means being drawn higher, never lower.
    EXPECT_GE(smooth.transform().position().y, plain.transform().position().y);
    // One step's travel at the current speed is the limit: after about 21 steps the speed is near
    // 4.1 m/s, which allows 4.1 * 0.02, about 0.082 m, plus a millimetre for rounding.
    EXPECT_LT(smooth.transform().position().y - plain.transform().position().y, -plain.velocity().y * 0.02f + 1e-3f);
}

TEST_F(PhysicsTest, BodiesComeFromSceneDataWithTheirFields) {
    loadSceneText("Pond", R"({"objects": [
        {"name": "Ground", "tag": "Terrain", "layer": 8, "transform": {"position": [0, -1, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [40, 2, 40]}},
                        {"type": "Recorder"}]},
        {"name": "Water", "tag": "Water", "transform": {"position": [20, 0, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [4, 2, 4], "isTrigger": true}}]},
        {"name": "Duck", "tag": "BodyShot", "transform": {"position": [0, 6, 0], "scale": [2, 2, 2]},
         "components": [{"type": "SphereCollider", "fields": {"radius": 0.25, "center": [0, 0.5, 0]}},
                        {"type": "Rigidbody", "fields": {"mass": 0.8, "useGravity": false}},
                        {"type": "Recorder"}]},
        {"name": "Post", "transform": {"position": [-5, 0, 0]},
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 3, "direction": 1}}]}]})");
    frames(10);
    auto* duck = world.find("Duck");
    // Exact to float precision after ten steps, which shows that useGravity false was read from
    // the scene text.
    EXPECT_FLOAT_EQ(duck->transform().position().y, 6.0f); // no gravity yet
    engine::RaycastHit hit;
    // The sphere sits at 6 + 2 * 0.5 = 7 with a radius of 2 * 0.25.
    ASSERT_TRUE(physics->raycast(engine::Ray{{0, 20, 0}, {0, -1, 0}}, 30.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Duck");
    EXPECT_NEAR(hit.point.y, 7.5f, 1e-3f);
    EXPECT_TRUE(hit.gameObject().compareTag("BodyShot"));
    // The ground is on layer 8 only; the capsule reaches 1.5 up.
    ASSERT_TRUE(physics->raycast(engine::Ray{{3, 20, 0}, {0, -1, 0}}, 30.0f, hit, engine::layerBit(8)));
    // The mask leaves only layer 8. The ground is centred at -1 and 2 high, so its top lies at 0.
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    ASSERT_TRUE(physics->raycast(engine::Ray{{-5, 20, 0}, {0, -1, 0}}, 30.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Post");
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_FALSE(physics->raycast(engine::Ray{{20, 20, 0}, {0, -1, 0}}, 15.0f, hit)); // only the trigger there

    duck->getComponent<engine::Rigidbody>()->setUseGravity(true);
    // The sphere's bottom starts at 6.5, a fall of about 1.15 s, so the two seconds here leave
    // time to land and settle. Only the ground and the duck list a Recorder in the text, and one
    // landing must give one line from each.
    frames(100);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Duck hit Ground", "Ground hit Duck"}));
}

TEST_F(PhysicsTest, EachLoadedSceneHasItsOwnWorldAndAnUnloadedOneIsDropped) {
    loadSceneText("A", R"({"objects": [{"name": "Box", "components": [{"type": "BoxCollider"}]}]})");
    // Loaded additively, so scene A stays loaded beside it. Each scene holds one collider without
    // a Rigidbody, which still counts as a body: two worlds, two bodies.
    loadSceneText("B", R"({"objects": [{"name": "Box", "components": [{"type": "BoxCollider"}]}]})", true);
    frames(1);
    EXPECT_EQ(physics->bulletWorldCount(), 2u);
    EXPECT_EQ(physics->bodyCount(), 2u);
    loadSceneText("C", R"({"objects": []})"); // replaces both
    frames(2);
    EXPECT_EQ(physics->bodyCount(), 0u);
    // Zero rather than one: scene C is loaded, but with no colliders in it no Bullet world is
    // counted for it.
    EXPECT_EQ(physics->bulletWorldCount(), 0u);
}

// Both objects share one mesh and differ only in isKinematic. They stand 10 m apart, so a ray down
// through one cannot strike the other's 2 m box.
TEST_F(PhysicsTest, ADynamicBodyRefusesAMeshButAKinematicOneTakesIt) {
    auto mesh = std::make_shared<engine::render::MeshData>(engine::render::makeBox(glm::vec3(2.0f)));
    engine::GameObject& a = make("DynamicMesh", {0, 0, 0});
    a.addComponent<engine::MeshCollider>()->setMesh(mesh);
    a.addComponent<engine::Rigidbody>();
    engine::GameObject& b = make("KinematicMesh", {10, 0, 0});
    b.addComponent<engine::MeshCollider>()->setMesh(mesh);
    // Set before the first step, so the body is already kinematic when the simulation first runs.
    b.addComponent<engine::Rigidbody>()->isKinematic = true;
    frames(1);
    engine::RaycastHit hit;
    // The dynamic body's mesh gives the ray nothing to hit, though the object itself is still in
    // the world.
    EXPECT_FALSE(physics->raycast(engine::Ray{{0, 10, 0}, {0, -1, 0}}, 20.0f, hit));
    ASSERT_TRUE(physics->raycast(engine::Ray{{10, 10, 0}, {0, -1, 0}}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "KinematicMesh");
}

} // namespace
