// Agents: walking round a wall to a point, stopping and resuming, the time
// scale, points and agents off the mesh, fields from scene data, a shift of
// the world's origin under a walking agent.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/nav/nav_mesh.h"
#include "nav_fixture.h"

namespace {

using navtest::NavTest;
using navtest::Yard;

class AgentTest : public NavTest {
protected:
    AgentTest() : yard({cache.string()}) {
        yard.nav->prepare();
        yard.nav->waitForBakes();
    }
    Yard yard;
};

TEST_F(AgentTest, AnAgentWalksRoundTheWallToItsDestination) {
    engine::NavMeshAgent& a = yard.agent("Walker", {-5, 0, 0});
    a.speed = 3.0f;
    ASSERT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({5, 0, 0}));
    yard.frames(1);
    EXPECT_TRUE(a.hasPath());
    // Straight through it is 10 m; round either end of the wall (4.4 m off the line) about 13.
    EXPECT_GT(a.remainingDistance(), 12.0f);
    EXPECT_LT(a.remainingDistance(), 15.0f);
    float widest = 0;
    bool crossedWall = false;
    int frames = 0;
    for (; frames < 1000 && a.hasPath(); ++frames) {
        yard.frames(1);
        const glm::vec3 p = a.transform().position();
        widest = std::max(widest, std::abs(p.z));
        if (std::abs(p.x) < 0.25f + 0.3f && std::abs(p.z) < 4.0f) crossedWall = true;
    }
    EXPECT_FALSE(a.hasPath());
    EXPECT_LT(frames, 500); // about 13 m at 3 m/s is under 5 s
    EXPECT_FALSE(crossedWall);
    EXPECT_GT(widest, 4.0f);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 0)), 0.3f);
    EXPECT_FLOAT_EQ(a.remainingDistance(), 0.0f);
    // It faced where it walked: at the end, roughly +X (forward is -Z, so yaw -90 degrees).
    const glm::vec3 facing = a.transform().forward();
    EXPECT_GT(facing.x, 0.5f);
}

TEST_F(AgentTest, StopHoldsTheAgentAndItsPathResumeWalksOn) {
    engine::NavMeshAgent& a = yard.agent("Dog", {-5, 0, 6});
    a.stoppingDistance = 1.0f;
    ASSERT_TRUE(a.setDestination({5, 0, 6})); // open ground beyond the wall's end
    yard.frames(50);
    a.stop();
    yard.frames(50); // it slows to a halt within its acceleration
    const glm::vec3 held = a.transform().position();
    yard.frames(20);
    EXPECT_LT(glm::distance(a.transform().position(), held), 1e-3f);
    EXPECT_TRUE(a.isStopped());
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 1.0f);
    a.resume();
    yard.frames(300);
    EXPECT_FALSE(a.hasPath());
    const float left = glm::distance(a.transform().position(), glm::vec3(5, 0, 6));
    EXPECT_LE(left, 1.05f); // stopped at its stopping distance ...
    EXPECT_GT(left, 0.7f);  // ... not on the point
}

TEST_F(AgentTest, TimeScaleZeroHoldsAgents) {
    engine::NavMeshAgent& a = yard.agent("Walker", {-5, 0, 6});
    ASSERT_TRUE(a.setDestination({5, 0, 6}));
    yard.frames(10);
    const glm::vec3 at = a.transform().position();
    yard.world.setTimeScale(0);
    yard.frames(30);
    EXPECT_EQ(a.transform().position(), at);
    yard.world.setTimeScale(1);
    yard.frames(10);
    EXPECT_GT(a.transform().position().x, at.x);
}

TEST_F(AgentTest, OffTheMeshNothingMovesUntilTheObjectIsPutOnIt) {
    engine::NavMeshAgent& a = yard.agent("Lost", {40, 0, 40});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({5, 0, 5}));
    yard.frames(20);
    EXPECT_EQ(a.transform().position(), glm::vec3(40, 0, 40));
    a.transform().setPosition({-5, 0, 5});
    yard.frames(1);
    EXPECT_TRUE(a.isOnNavMesh());
    // The destination asked for while lost is kept and walked to now.
    yard.frames(200);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 5)), 0.3f);
    // A destination off the mesh is refused and leaves no path.
    EXPECT_FALSE(a.setDestination({60, 0, 0}));
    EXPECT_FALSE(a.hasPath());
}

TEST_F(AgentTest, AnAgentMovedByCodeWalksOnFromWhereItWasPut) {
    engine::NavMeshAgent& a = yard.agent("Walker", {-5, 0, 6});
    ASSERT_TRUE(a.setDestination({5, 0, 6}));
    yard.frames(20);
    a.transform().setPosition({-8, 0, -6});
    yard.frames(1);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(-8, 0, -6)), 0.3f); // on the mesh's surface
    yard.frames(400);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 6)), 0.3f);
}

TEST_F(AgentTest, PathLengthsGoRoundTheWall) {
    engine::NavMesh* mesh = yard.nav->navMesh(*yard.scene);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NEAR(mesh->pathLength({-5, 0, 6}, {5, 0, 6}), 10.0f, 0.2f);
    const float around = mesh->pathLength({-5, 0, 0}, {5, 0, 0});
    EXPECT_GT(around, 12.5f);
    EXPECT_LT(mesh->pathLength({-5, 0, 0}, {40, 0, 0}), 0.0f); // the far point is nowhere on the mesh
}

} // namespace

namespace {

TEST_F(AgentTest, AShiftOfTheWorldsOriginMidWayLeavesTheWalkUnbroken) {
    engine::NavMeshAgent& a = yard.agent("Walker", {-5, 0, 0});
    a.speed = 3.0f;
    ASSERT_TRUE(a.setDestination({5, 0, 0}));
    yard.frames(40);
    ASSERT_TRUE(a.hasPath());
    engine::GameObject* wall = yard.world.find("Wall");
    const glm::vec3 shift(-37.0f, 0.0f, 11.5f);
    const glm::vec3 beforeFromWall = a.transform().position() - wall->transform().position();
    const float leftBefore = a.remainingDistance();
    yard.world.shiftOrigin(shift);
    EXPECT_LT(glm::distance(a.transform().position() - wall->transform().position(), beforeFromWall), 1e-4f);
    EXPECT_EQ(a.destination(), glm::vec3(5, 0, 0) + shift) << "the goal went with the world";
    EXPECT_NEAR(a.remainingDistance(), leftBefore, 1e-3f) << "the same path, not a new one";
    glm::vec3 onMesh;
    EXPECT_TRUE(yard.nav->samplePosition(glm::vec3(8, 0, 8) + shift, 0.5f, onMesh)) << "the yard's corner, where it went";
    EXPECT_FALSE(yard.nav->samplePosition(glm::vec3(8, 0, 8), 0.5f, onMesh)) << "nothing left where the yard was";
    yard.frames(1);
    const float leftAfter = a.remainingDistance();
    EXPECT_LT(leftAfter, leftBefore) << "walking on, not put back or stopped";
    EXPECT_GT(leftAfter, leftBefore - 0.2f);
    bool crossedWall = false;
    for (int i = 0; i < 600 && a.hasPath(); ++i) {
        yard.frames(1);
        const glm::vec3 p = a.transform().position() - wall->transform().position();
        if (std::abs(p.x) < 0.25f + 0.3f && std::abs(p.z) < 4.0f) crossedWall = true;
    }
    EXPECT_FALSE(crossedWall);
    EXPECT_LT(glm::distance(a.transform().position(), glm::vec3(5, 0, 0) + shift), 0.3f);
}

} // namespace
