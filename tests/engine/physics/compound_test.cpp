// A rigid body built from parts: colliders on the descendants of a Rigidbody's
// object join its one body, move with it and never push it; casts still name
// the part they hit; parts enabled, disabled, destroyed or moved in and out of
// the tree change the body; triggers on parts stay triggers.
#include <algorithm>

#include <gmock/gmock.h>

#include <btBulletDynamicsCommon.h>

#include "physics_fixture.h"

namespace {

using engine::Ray;
using engine::RaycastHit;
using engine::layerBit;
using physicstest::PhysicsTest;
using testing::Contains;
using testing::Not;
using Lines = std::vector<std::string>;

// A bird like the hunt's: a small box with the Rigidbody on the root, a head
// sphere on a child overlapping the box (as the body of a real model does),
// and a foot sphere on a grandchild hanging 1 m below.
class CompoundTest : public PhysicsTest {
protected:
    engine::GameObject& part(const std::string& name, engine::GameObject& parent, glm::vec3 local, int layer = 0) {
        engine::GameObject& o = make(name, {0, 0, 0}, layer);
        o.transform().setParent(&parent.transform(), false);
        o.transform().setLocalPosition(local);
        return o;
    }
    engine::Rigidbody& bird(glm::vec3 at) {
        engine::Rigidbody& body = dropBox("Bird", at, glm::vec3(0.5f));
        head = &part("Head", body.gameObject(), {0.1f, 0.3f, 0});
        head->addComponent<engine::SphereCollider>()->radius = 0.3f;
        engine::GameObject& leg = part("Leg", body.gameObject(), {0, -0.5f, 0});
        foot = &part("Foot", leg, {0, -0.5f, 0});
        foot->addComponent<engine::SphereCollider>()->radius = 0.3f;
        return body;
    }
    engine::GameObject* head = nullptr;
    engine::GameObject* foot = nullptr;
};

TEST_F(CompoundTest, ABodyWithChildCollidersFallsAsOneAndRestsOnItsLowestPart) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& body = bird({0, 10, 0});
    frames(50); // one second of free fall: about 4.9 m straight down
    EXPECT_NEAR(body.transform().position().y, 10.0f - 4.9f, 0.3f);
    EXPECT_NEAR(body.transform().position().x, 0.0f, 1e-3f); // the head never pushes the box aside
    EXPECT_NEAR(body.transform().position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-3f);
    EXPECT_EQ(physics->bodyCount(), 2u); // the ground and the one bird
    takeJournal();

    frames(150);
    // The foot's bottom (1 m + 0.3 m below the root) stands on the ground.
    EXPECT_NEAR(body.transform().position().y, 1.3f, 0.05f);
    EXPECT_NEAR(foot->transform().position().y, 0.3f, 0.05f);
    EXPECT_NEAR(body.transform().position().x, 0.0f, 0.05f);
    // The part that touched hears of it, and so does the body's object.
    const Lines heard = takeJournal();
    EXPECT_THAT(heard, Contains("Foot hit Ground"));
    EXPECT_THAT(heard, Contains("Bird hit Ground"));
    EXPECT_THAT(heard, Contains("Ground hit Foot"));
    EXPECT_THAT(heard, Not(Contains("Head hit Bird")));
    EXPECT_THAT(heard, Not(Contains("Bird hit Head")));
}

TEST_F(CompoundTest, ABodyLandingOnSeveralPartsAtOnceIsToldOnce) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& sled = dropBox("Sled", {0, 1, 0});
    part("Runner", sled.gameObject(), {2, 0, 0}).addComponent<engine::BoxCollider>(); // level with the sled's box
    frames(50);
    ASSERT_NEAR(sled.transform().position().y, 0.5f, 0.05f);
    const Lines heard = takeJournal();
    auto count = [&](const std::string& what) { return std::count(heard.begin(), heard.end(), what); };
    EXPECT_EQ(count("Sled hit Ground"), 1) << testing::PrintToString(heard);
    EXPECT_EQ(count("Ground hit Sled") + count("Ground hit Runner"), 1) << testing::PrintToString(heard);
}

TEST_F(CompoundTest, CastsReportThePartTheyHitWithItsOwnLayer) {
    engine::Rigidbody& body = bird({0, 0, 0});
    body.useGravity = false;
    head->setLayer(9);
    frames(1);
    struct Case {
        const char* what;
        glm::vec3 origin;
        engine::LayerMask mask;
        const char* expected; // nullptr: nothing
    };
    const Case cases[] = {
        {"the head from above", {0.1f, 5, 0}, engine::kAllLayers, "Head"},
        {"the foot from the side", {-5, -1, 0}, engine::kAllLayers, "Foot"},
        {"the head's layer left out: the box below it", {0.1f, 5, 0}, ~layerBit(9), "Bird"},
        {"only the head's layer, along the foot", {-5, -1, 0}, layerBit(9), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec3 dir = c.origin.y > 1 ? glm::vec3(0, -1, 0) : glm::vec3(1, 0, 0);
        RaycastHit hit;
        const bool found = physics->raycast(Ray{c.origin, dir}, 20.0f, hit, c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.gameObject().name(), c.expected);
        }
    }
    // Every part once, nearest first, through the all-hits ray and the sphere cast.
    EXPECT_EQ(names(physics->raycastAll(Ray{{0.1f, 5, 0}, {0, -1, 0}}, 20.0f)), (Lines{"Head", "Bird", "Foot"}));
    EXPECT_EQ(names(physics->sphereCastAll(Ray{{0, 5, 0}, {0, -1, 0}}, 0.1f, 20.0f)), (Lines{"Head", "Bird", "Foot"}));
}

TEST_F(CompoundTest, PartsDisabledDestroyedOrMovedOutLeaveTheBodyAndMovedInJoinIt) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& body = bird({0, 3, 0});
    auto footHit = [&] {
        RaycastHit hit;
        return physics->raycast(Ray{{-5, foot->transform().position().y, 0}, {1, 0, 0}}, 10.0f, hit) &&
               hit.gameObject().name() == "Foot";
    };
    frames(100);
    ASSERT_NEAR(body.transform().position().y, 1.3f, 0.05f);
    ASSERT_TRUE(footHit());

    // Disabled: the bird drops onto its box; enabled again: the foot is back in the body.
    foot->getComponent<engine::SphereCollider>()->setEnabled(false);
    EXPECT_FALSE(footHit());
    frames(100);
    EXPECT_NEAR(body.transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(physics->bodyCount(), 2u);
    foot->getComponent<engine::SphereCollider>()->setEnabled(true);
    body.transform().setPosition({0, 3, 0});
    frames(100);
    EXPECT_NEAR(body.transform().position().y, 1.3f, 0.05f);

    // Moved out of the tree: a static collider of its own, left where it was.
    foot->transform().setParent(nullptr);
    const glm::vec3 left = foot->transform().position();
    body.transform().setPosition({3, 5, 0});
    frames(100);
    EXPECT_NEAR(body.transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(foot->transform().position(), left);
    EXPECT_TRUE(footHit());
    EXPECT_EQ(physics->bodyCount(), 3u);

    // Moved back in: part of the body again, and it stands on it once more.
    foot->transform().setParent(&body.transform(), false);
    foot->transform().setLocalPosition({0, -1, 0});
    body.transform().setPosition({0, 3, 0});
    frames(100);
    EXPECT_NEAR(body.transform().position().y, 1.3f, 0.05f);
    EXPECT_EQ(physics->bodyCount(), 2u);

    // Destroyed with its object: gone from the body.
    world.destroy(*foot);
    frames(100);
    EXPECT_NEAR(body.transform().position().y, 0.25f, 0.05f);
}

TEST_F(CompoundTest, APartMovedWithinTheBodyTakesItsShapeAlong) {
    engine::Rigidbody& body = bird({0, 0, 0});
    body.useGravity = false;
    frames(1);
    head->transform().setLocalPosition({2, 0, 0}); // as an animation moves a model's part
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(Ray{{2, 5, 0}, {0, -1, 0}}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Head");
    EXPECT_NEAR(hit.point.y, 0.3f, 1e-3f);
    ASSERT_TRUE(physics->raycast(Ray{{0.1f, 5, 0}, {0, -1, 0}}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Bird");
    EXPECT_EQ(body.transform().position(), glm::vec3(0.0f));
}

TEST_F(CompoundTest, WithoutItsRigidbodyATreeOfCollidersIsStaticAgain) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::Rigidbody& body = bird({0, 3, 0});
    frames(100);
    ASSERT_NEAR(body.transform().position().y, 1.3f, 0.05f);
    body.setEnabled(false);
    frames(1);
    EXPECT_EQ(physics->bodyCount(), 4u); // the ground, the box, the head and the foot
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(Ray{{-5, 1.3f + 0.4f, 0}, {1, 0, 0}}, 10.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Head");
    body.setEnabled(true);
    frames(1);
    EXPECT_EQ(physics->bodyCount(), 2u);
}

TEST_F(CompoundTest, ATriggerOnAPartStaysATriggerThatNeverPushesItsOwnBody) {
    engine::Rigidbody& body = bird({0, 0, 0});
    body.useGravity = false;
    engine::GameObject& sensor = part("Sensor", body.gameObject(), {0.2f, 0, 0});
    auto* zone = sensor.addComponent<engine::SphereCollider>();
    zone->radius = 1.0f; // around the box, the head and the foot
    zone->isTrigger = true;
    engine::Rigidbody& ball = dropBox("Ball", {0, 4, 3}, glm::vec3(0.2f));
    frames(20);
    EXPECT_EQ(body.transform().position(), glm::vec3(0.0f));
    EXPECT_EQ(takeJournal(), Lines{}); // nothing of the bird meets the bird

    // Something else falling into the sensor: both sides and the body's object hear of it.
    ball.transform().setPosition({0.2f, 2, 0});
    frames(40);
    const Lines heard = takeJournal();
    EXPECT_THAT(heard, Contains("Sensor enter Ball"));
    EXPECT_THAT(heard, Contains("Ball enter Sensor"));
    EXPECT_THAT(heard, Contains("Bird enter Ball"));
}

TEST_F(CompoundTest, APartEntersAStaticTrigger) {
    box("Water", {0, -2, 0}, {10, 1, 10}).isTrigger = true;
    bird({0, 2, 0});
    frames(40);
    const Lines heard = takeJournal();
    EXPECT_THAT(heard, Contains("Water enter Foot"));
    EXPECT_THAT(heard, Contains("Foot enter Water"));
    EXPECT_THAT(heard, Contains("Bird enter Water"));
}

TEST_F(CompoundTest, StaticTreesStayStaticsThatNeverMeetEachOther) {
    world.activateScene(world.createScene("Walls"));
    engine::BoxCollider& wall = box("Wall", {0, 0, 0}, glm::vec3(2.0f));
    part("Buttress", wall.gameObject(), {0.5f, 0, 0}).addComponent<engine::BoxCollider>()->size = glm::vec3(2.0f);
    part("Zone", wall.gameObject(), {0, 1.5f, 0}).addComponent<engine::BoxCollider>()->isTrigger = true;
    // A kinematic body of two parts among them: its rail reaches into the zone, its box does not.
    engine::Rigidbody& lift = dropBox("Lift", {0.2f, 0, 0});
    lift.isKinematic = true;
    part("Rail", lift.gameObject(), {0, 1.5f, 0}).addComponent<engine::BoxCollider>();
    frames(5);
    EXPECT_EQ(physics->bodyCount(), 4u); // wall, buttress, zone, lift
    btDiscreteDynamicsWorld* bw = physics->bulletWorld(*world.activeScene());
    ASSERT_NE(bw, nullptr);
    // Only the zone and the lift pair: no static with a static, the lift with neither wall.
    EXPECT_EQ(bw->getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(), 1);
    EXPECT_EQ(takeJournal(), (Lines{"Rail enter Zone", "Lift enter Zone", "Zone enter Rail"}));
    lift.transform().setPosition({10, 0, 0});
    frames(2);
    EXPECT_EQ(takeJournal(), (Lines{"Rail exit Zone", "Lift exit Zone", "Zone exit Rail"}));
}

} // namespace
