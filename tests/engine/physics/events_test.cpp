// Contacts and triggers: who is told, when, and what filtering silences them
// (the collision matrix, ignored pairs, statics among themselves).
#include <gmock/gmock.h>

#include <btBulletDynamicsCommon.h>

#include "physics_fixture.h"

namespace {

using physicstest::PhysicsTest;
using Lines = std::vector<std::string>;

TEST_F(PhysicsTest, AFallingBoxHitsTheGroundOnceAndBothObjectsHearOfIt) {
    box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    dropBox("Crate", {0, 2, 0});
    frames(100);
    EXPECT_EQ(takeJournal(), (Lines{"Crate hit Ground", "Ground hit Crate"}));
    auto* crate = world.find("Crate")->getComponent<physicstest::Recorder>();
    EXPECT_NEAR(crate->last.normal.y, 1.0f, 1e-3f); // from the ground towards the crate
    EXPECT_LT(crate->last.relativeVelocity.y, -3.0f); // it was falling when it met the ground
    EXPECT_NEAR(crate->last.point.y, 0.0f, 0.1f); // within a step's fall of the ground's top
    EXPECT_EQ(world.find("Ground")->getComponent<physicstest::Recorder>()->last.point, crate->last.point);
    EXPECT_NEAR(world.find("Crate")->transform().position().y, 0.5f, 0.05f); // resting on it
}

TEST_F(PhysicsTest, TriggersReportEnterAndExitToBothSides) {
    struct Case {
        const char* what;
        int crateLayer;
        bool kinematic;     // moved by code through the water instead of falling
        bool ignorePair;
        bool layersApart;   // the collision matrix keeps the crate's layer and the water's apart
        Lines expected;
    };
    const Lines both = {"Crate enter Water", "Water enter Crate", "Crate exit Water", "Water exit Crate"};
    const Case cases[] = {
        {"a falling body", 0, false, false, false, both},
        {"a kinematic body moved by code", 0, true, false, false, both},
        {"an ignored pair", 0, false, true, false, {}},
        {"layers that do not collide", 4, false, false, true, {}},
        {"another layer that does collide", 4, false, false, false, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World& w = world;
        engine::Scene& scene = w.createScene(c.what);
        w.activateScene(scene);
        engine::BoxCollider& water = box("Water", {0, 0, 0}, {4, 1, 4}, 2);
        water.isTrigger = true;
        engine::Rigidbody& body = dropBox("Crate", {0, 3, 0}, glm::vec3(0.5f));
        body.gameObject().setLayer(c.crateLayer);
        body.isKinematic = c.kinematic;
        physics->setLayerCollision(2, 4, !c.layersApart);
        if (c.ignorePair) physics->ignoreCollision(water, *body.getComponent<engine::BoxCollider>());
        for (int i = 0; i < 150; ++i) {
            if (c.kinematic) body.transform().setPosition({0, 3 - i * 0.05f, 0});
            frames(1);
        }
        EXPECT_LT(body.transform().position().y, -2.0f);
        EXPECT_EQ(takeJournal(), c.expected);
    }
}

TEST_F(PhysicsTest, TriggersAndStaticsNeverMeetStatics) {
    world.activateScene(world.createScene("Walls"));
    box("WallA", {0, 0, 0}, glm::vec3(2.0f));
    box("WallB", {0.5f, 0, 0}, glm::vec3(2.0f)); // overlapping WallA
    box("Zone", {0, 0, 0}, glm::vec3(3.0f)).isTrigger = true;
    box("Zone2", {0.2f, 0, 0}, glm::vec3(3.0f)).isTrigger = true;
    frames(5);
    EXPECT_EQ(takeJournal(), Lines{});
    btDiscreteDynamicsWorld* bw = physics->bulletWorld(*world.activeScene());
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(bw->getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(), 0);

    // A body among them meets each of the four.
    engine::Rigidbody& body = dropBox("Crate", {0, 0, 0});
    body.useGravity = false;
    frames(2);
    EXPECT_EQ(bw->getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(), 4);
}

TEST_F(PhysicsTest, IgnoredAndFilteredBodiesFallThroughTheGround) {
    struct Case {
        const char* what;
        bool ignore;
        bool matrixOff;
        bool reenable; // the collider is disabled and enabled again: the ignore is forgotten
        bool fallsThrough;
    };
    const Case cases[] = {
        {"nothing in the way", false, false, false, false},
        {"pair ignored", true, false, false, true},
        {"pair ignored, then collider re-enabled", true, false, true, false},
        {"layers apart in the matrix", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene& scene = world.createScene(c.what);
        world.activateScene(scene);
        engine::BoxCollider& ground = box("Ground", {0, -0.5f, 0}, {20, 1, 20}, 1);
        engine::Rigidbody& crate = dropBox("Crate", {0, 2, 0});
        auto* crateCollider = crate.getComponent<engine::BoxCollider>();
        if (c.ignore) physics->ignoreCollision(ground, *crateCollider);
        physics->setLayerCollision(0, 1, !c.matrixOff);
        if (c.reenable) {
            crateCollider->setEnabled(false);
            crateCollider->setEnabled(true);
        }
        EXPECT_EQ(physics->collisionIgnored(ground, *crateCollider), c.ignore && !c.reenable);
        frames(60);
        const float y = crate.transform().position().y;
        if (c.fallsThrough) {
            EXPECT_LT(y, -3.0f);
            EXPECT_EQ(takeJournal(), Lines{});
        } else {
            EXPECT_NEAR(y, 0.5f, 0.05f);
            EXPECT_EQ(takeJournal(), (Lines{"Crate hit Ground", "Ground hit Crate"}));
        }
    }
}

// A callback that destroys what it touched must not leave the physics system
// holding a dead body, nor report anything more about it.
class Destroyer : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override { world().destroy(other.gameObject()); }
};

TEST_F(PhysicsTest, ACallbackMayDestroyTheOtherObject) {
    engine::BoxCollider& zone = box("Zone", {0, 0, 0}, glm::vec3(4.0f));
    zone.isTrigger = true;
    zone.gameObject().addComponent<Destroyer>();
    dropBox("Crate", {0, 3, 0});
    dropBox("Crate2", {0, 5, 0});
    frames(80);
    EXPECT_EQ(world.find("Crate"), nullptr);
    EXPECT_EQ(world.find("Crate2"), nullptr);
    EXPECT_EQ(takeJournal(), (Lines{"Crate enter Zone", "Zone enter Crate", "Crate2 enter Zone", "Zone enter Crate2"}));
    EXPECT_EQ(physics->bodyCount(), 1u);
}

} // namespace
