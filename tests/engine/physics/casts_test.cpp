// Ray and sphere casts: layer masks, triggers, nearest-first order, one hit
// per collider, hit details, casts across two loaded scenes, and the ground
// shapes (heightfields from heights or from a Terrain).
#include <gmock/gmock.h>

#include "engine/render/primitives.h"
#include "engine/render/scene/terrain.h"
#include "physics_fixture.h"

namespace {

using engine::Ray;
using engine::RaycastHit;
using engine::TriggerQuery;
using engine::layerBit;
using physicstest::PhysicsTest;
using Names = std::vector<std::string>;

// Along +X from the origin: a box on layer 0, a trigger box, a sphere on layer
// 3 and a closed mesh (a box's triangles: a ray through it meets several).
class CastTest : public PhysicsTest {
protected:
    CastTest() {
        box("Near", {5, 0, 0});
        box("Trigger", {8, 0, 0}).isTrigger = true;
        sphere("Far", {12, 0, 0}, 0.5f, 3);
        auto* mesh = make("Mesh", {16, 0, 0}).addComponent<engine::MeshCollider>();
        mesh->setMesh(std::make_shared<engine::render::MeshData>(engine::render::makeBox(glm::vec3(1.0f))));
    }
};

TEST_F(CastTest, ClosestRayHonoursMasksAndTriggers) {
    struct Case {
        const char* what;
        glm::vec3 origin;
        engine::LayerMask mask;
        TriggerQuery triggers;
        const char* expected; // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"everything", {0, 0, 0}, engine::kAllLayers, TriggerQuery::Ignore, "Near", 4.5f},
        {"layer 3 only", {0, 0, 0}, layerBit(3), TriggerQuery::Ignore, "Far", 11.5f},
        {"empty mask", {0, 0, 0}, 0, TriggerQuery::Collide, nullptr, 0},
        {"past the box, triggers ignored", {6, 0, 0}, engine::kAllLayers, TriggerQuery::Ignore, "Far", 5.5f},
        {"past the box, triggers asked for", {6, 0, 0}, engine::kAllLayers, TriggerQuery::Collide, "Trigger", 1.5f},
        {"layer 0 past the sphere", {13, 0, 0}, layerBit(0), TriggerQuery::Ignore, "Mesh", 2.5f},
        {"beyond the range", {17, 0, 0}, engine::kAllLayers, TriggerQuery::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool any = physics->raycast(Ray{c.origin, {1, 0, 0}}, 20.0f, hit, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(any);
            continue;
        }
        ASSERT_TRUE(any);
        EXPECT_EQ(hit.gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.origin.x + c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
}

TEST_F(CastTest, AllHitCastsAreNearestFirstWithOneHitPerCollider) {
    struct Case {
        const char* what;
        bool sphere;
        float y; // height of the cast's line
        engine::LayerMask mask;
        TriggerQuery triggers;
        Names expected;
    };
    const Case cases[] = {
        {"ray, triggers ignored", false, 0, engine::kAllLayers, TriggerQuery::Ignore, {"Near", "Far", "Mesh"}},
        {"ray with triggers", false, 0, engine::kAllLayers, TriggerQuery::Collide, {"Near", "Trigger", "Far", "Mesh"}},
        {"ray, layer 0", false, 0, layerBit(0), TriggerQuery::Ignore, {"Near", "Mesh"}},
        {"ray above everything", false, 0.9f, engine::kAllLayers, TriggerQuery::Collide, {}},
        {"sphere above everything reaches down", true, 0.9f, engine::kAllLayers, TriggerQuery::Ignore,
         {"Near", "Far", "Mesh"}},
        {"sphere, layer 3", true, 0.9f, layerBit(3), TriggerQuery::Collide, {"Far"}},
        {"sphere with triggers", true, 0.9f, engine::kAllLayers, TriggerQuery::Collide,
         {"Near", "Trigger", "Far", "Mesh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ray ray{{0, c.y, 0}, {1, 0, 0}};
        const std::vector<RaycastHit> hits = c.sphere ? physics->sphereCastAll(ray, 0.5f, 30.0f, c.mask, c.triggers)
                                                      : physics->raycastAll(ray, 30.0f, c.mask, c.triggers);
        EXPECT_EQ(names(hits), c.expected);
        for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    }
}

TEST_F(CastTest, AnAllHitsRayKeepsTheNearestHitOfAMeshItCrossesSeveralTimes) {
    // Along the mesh's diagonal the ray runs over shared triangle edges on
    // both faces it crosses: one hit, on the near face.
    const Ray ray{{14, 0, 0}, {1, 0, 0}};
    const std::vector<RaycastHit> hits = physics->raycastAll(ray, 10.0f);
    ASSERT_EQ(names(hits), Names{"Mesh"});
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 15.5f, 1e-3f);
}

TEST_F(CastTest, SphereCastHitsReportWhereTheSphereTouches) {
    const std::vector<RaycastHit> hits = physics->sphereCastAll(Ray{{0, 0, 0}, {1, 0, 0}}, 0.5f, 30.0f, layerBit(0));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject().name(), "Near");
    EXPECT_NEAR(hits[0].distance, 4.0f, 1e-2f); // the centre stops half a metre before the face
    EXPECT_NEAR(hits[0].point.x, 4.5f, 1e-2f);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-2f);
}

TEST_F(CastTest, CastsSeeCollidersAddedMovedOrDisabledThisFrame) {
    engine::BoxCollider& late = box("Late", {2, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Late");

    late.setEnabled(false);
    ASSERT_TRUE(physics->raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Near");

    // A static moved by code is found at its new place after the next step.
    world.find("Near")->transform().setPosition({5, 10, 0});
    frames(1);
    ASSERT_TRUE(physics->raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Far");
    EXPECT_TRUE(physics->raycast(Ray{{5, 0, 0}, {0, 1, 0}}, 20.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Near");
}

TEST_F(CastTest, CastsLookThroughEveryLoadedSceneNearestFirst) {
    loadSceneText("Second", R"({"objects": [
        {"name": "Between", "layer": 0, "transform": {"position": [10, 0, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 3, 3]}}]}]})",
                  /*additive=*/true);
    EXPECT_EQ(names(physics->raycastAll(Ray{{0, 0, 0}, {1, 0, 0}}, 30.0f)), (Names{"Near", "Between", "Far", "Mesh"}));
    EXPECT_EQ(physics->bulletWorldCount(), 2u);
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast(Ray{{6, 0, 0}, {1, 0, 0}}, 30.0f, hit));
    EXPECT_EQ(hit.gameObject().name(), "Between");
}

TEST_F(CastTest, BadCastsFindNothing) {
    RaycastHit hit;
    EXPECT_FALSE(physics->raycast(Ray{{0, 0, 0}, {0, 0, 0}}, 20.0f, hit));
    EXPECT_FALSE(physics->raycast(Ray{{0, 0, 0}, {1, 0, 0}}, 0.0f, hit));
    EXPECT_FALSE(physics->raycast(Ray{{0, 0, 0}, {1, 0, 0}}, -3.0f, hit));
    EXPECT_TRUE(physics->sphereCastAll(Ray{{0, 0, 0}, {1, 0, 0}}, 0.0f, 20.0f).empty());
    // An unbounded range is clamped, not turned into a ray to infinity.
    ASSERT_TRUE(physics->raycast(Ray{{0, 0, 0}, {2, 0, 0}}, std::numeric_limits<float>::infinity(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

// Ground: a ray straight down must land on the heights given, whatever the
// grid's lowest and highest points are (Bullet centres a grid on its middle height).
TEST_F(PhysicsTest, HeightfieldsPutTheGroundAtTheirHeights) {
    auto* field = make("Ground", {100, 2, 0}).addComponent<engine::HeightfieldCollider>();
    field->size = {4, 4};
    field->cells = 2;
    field->heights = {0, 0, 0, 0, 3, 0, 0, 0, -1};
    struct Case {
        float x, z, y;
    };
    for (const Case& c : {Case{100, 0, 5}, Case{99, -2, 2}, Case{101, 0, 3.5f}, Case{100, 1.5f, 2.75f}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        RaycastHit hit;
        ASSERT_TRUE(physics->raycast(Ray{{c.x, 50, c.z}, {0, -1, 0}}, 100.0f, hit));
        EXPECT_NEAR(hit.point.y, c.y, 1e-3f);
    }
}

TEST_F(PhysicsTest, AHeightfieldOnATerrainFollowsTheTerrain) {
    // Sampled when the body is made, or ahead in prepare(); a Terrain changed
    // after prepare() is sampled again, not taken from what prepare() saw.
    struct Case {
        const char* what;
        bool prepared;
        bool changedAfter;
        float x; // where the ground stands, apart from the others
    };
    for (const Case& c : {Case{"sampled when made", false, false, 0}, Case{"sampled ahead", true, false, 100},
                          Case{"changed after it was sampled ahead", true, true, 200}}) {
        SCOPED_TRACE(c.what);
        engine::GameObject& o = make("Ground", {c.x, 0, 0});
        auto* terrain = o.addComponent<engine::Terrain>();
        terrain->size = {40, 40};
        terrain->hillHeight = 2.0f;
        terrain->basinRadius = 8;
        auto* field = o.addComponent<engine::HeightfieldCollider>();
        field->cells = 20; // a grid point every 2 m
        if (c.prepared) field->prepare();
        if (c.changedAfter) {
            terrain->hillHeight = 5.0f;
            terrain->seed = 7;
        }
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(6, -4), glm::vec2(-14, 10), glm::vec2(18, 18)}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            RaycastHit hit;
            ASSERT_TRUE(physics->raycast(Ray{{c.x + p.x, 50, p.y}, {0, -1, 0}}, 100.0f, hit));
            EXPECT_NEAR(hit.point.y, engine::terrainHeightAt(terrain->shape(), p.x, p.y), 1e-3f);
        }
    }
    // Without heights or a Terrain there is nothing to stand on, and one log line says why.
    auto* bare = make("Bare", {0, -100, 0}).addComponent<engine::HeightfieldCollider>();
    (void)bare;
    RaycastHit hit;
    EXPECT_FALSE(physics->raycast(Ray{{0, -90, 0}, {0, -1, 0}}, 50.0f, hit));
}

} // namespace
