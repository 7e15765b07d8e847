#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/view/float_bob.h"
#include "game/view/fly_by_path.h"

namespace game {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class ViewComponentsTest : public ::testing::Test {
protected:
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) world.step(kDt);
    }
    engine::World world;
};

// A circle of radius 20 at height 5, flown counter-clockwise seen from above
// (a left turn all the way); enough points that the spline is nearly round.
std::vector<glm::vec3> circle(float radius = 20) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < 36; ++i) {
        const float a = static_cast<float>(i) / 36 * 6.2831853f;
        p.push_back({radius * std::cos(a), 5, -radius * std::sin(a)});
    }
    return p;
}

FlyByPath& flyer(engine::World& world, const std::vector<glm::vec3>& points) {
    engine::GameObject& duck = world.createObject("Duck");
    auto* fly = duck.addComponent<FlyByPath>();
    fly->points = points;
    fly->speed = 6;
    return *fly;
}

TEST_F(ViewComponentsTest, FlyByKeepsItsSpeedNoseAlongThePathAndLoopsForEver) {
    FlyByPath& fly = flyer(world, circle());
    fly.startDistance = 3;
    run(kDt);
    ASSERT_TRUE(fly.path().valid());
    const float length = fly.path().length();
    EXPECT_NEAR(fly.distance(), 3 + 6 * kDt, 1e-3f);
    run(length / 6 * 2.5f); // two and a half laps
    EXPECT_GE(fly.distance(), 0.0f);
    EXPECT_LT(fly.distance(), length);
    const engine::Transform& t = fly.transform();
    EXPECT_LT(glm::distance(t.position(), fly.path().position(fly.distance())), 1e-4f);
    // Its forward, where the model's front is, points along the path.
    const glm::vec3 nose = t.forward();
    EXPECT_GT(glm::dot(nose, fly.path().tangent(fly.distance())), 0.99f);
    EXPECT_NEAR(t.position().y, 5, 1e-3f);
    EXPECT_NEAR(glm::length(glm::vec2(t.position().x, t.position().z)), 20, 0.3f);
}

TEST_F(ViewComponentsTest, FlyByBanksIntoTheTurnWithinItsLimit) {
    struct Case {
        float speed, bankLimit;
        float wantDegrees; // atan(v^2 / (r g)), or the limit
    };
    const Case cases[] = {
        {6, 60, glm::degrees(std::atan(36 / (20 * 9.81f)))},
        {14, 25, 25},
    };
    for (const Case& c : cases) {
        engine::World w;
        FlyByPath& fly = flyer(w, circle());
        fly.speed = c.speed;
        fly.bankAngle = c.bankLimit;
        w.step(kDt);
        const engine::Transform& t = fly.transform();
        const glm::vec3 up = t.rotation() * glm::vec3(0, 1, 0);
        const glm::vec3 towardsCentre = -glm::normalize(glm::vec3(t.position().x, 0, t.position().z));
        EXPECT_GT(glm::dot(up, towardsCentre), 0.0f); // leans into the turn
        const float degrees = glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
        EXPECT_NEAR(degrees, c.wantDegrees, 1.5f) << "speed " << c.speed;
    }
}

TEST_F(ViewComponentsTest, FlyByFlapsBothWingsTogetherAroundTheirRestPose) {
    FlyByPath& fly = flyer(world, circle());
    fly.flapRate = 2;
    fly.flapAngle = 30;
    engine::GameObject& left = world.createObject("Left");
    engine::GameObject& right = world.createObject("Right");
    left.transform().setParent(&fly.transform(), false);
    right.transform().setParent(&fly.transform(), false);
    left.transform().setLocalEulerAngles({0, 10, 0}); // a rest pose of its own
    fly.leftWing = engine::Ref<engine::GameObject>(&left);
    fly.rightWing = engine::Ref<engine::GameObject>(&right);
    // A quarter beat in: wings fully up. The bird's left wing reaches out along -X, its right along +X.
    run(0.125f);
    const glm::vec3 leftTip = left.transform().localRotation() * glm::vec3(-1, 0, 0);
    const glm::vec3 rightTip = right.transform().localRotation() * glm::vec3(1, 0, 0);
    EXPECT_GT(leftTip.y, 0.45f);
    EXPECT_NEAR(leftTip.y, rightTip.y, 1e-3f);
    // Half a beat later: fully down, by the same angle.
    run(0.25f);
    EXPECT_NEAR((left.transform().localRotation() * glm::vec3(-1, 0, 0)).y, -leftTip.y, 1e-2f);
    // The rest pose is what the flap swings around: the 10 degree turn is still there.
    const glm::vec3 leftAxis = left.transform().localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(leftAxis.x, std::sin(glm::radians(10.0f)), 1e-3f);
}

TEST_F(ViewComponentsTest, FlyByWithoutAPathSaysSoOnceAndStaysPut) {
    engine::LogCapture log;
    FlyByPath& fly = flyer(world, {{3, 4, 5}});
    fly.transform().setLocalPosition({1, 1, 1});
    run(0.5f);
    EXPECT_EQ(fly.transform().position(), glm::vec3(1, 1, 1));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("FlyByPath on 'Duck': field points: needs two or more distinct points"));
}

TEST_F(ViewComponentsTest, FloatBobStaysNearItsWaterlineAndFreezesWithTime) {
    engine::GameObject& duck = world.createObject("Swimmer");
    duck.transform().setLocalPosition({2, -0.02f, 7});
    auto* bob = duck.addComponent<FloatBob>();
    bob->bobHeight = 0.03f;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 240; ++i) {
        world.step(kDt);
        const glm::vec3 p = duck.transform().position();
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        EXPECT_FLOAT_EQ(p.x, 2);
        EXPECT_FLOAT_EQ(p.z, 7);
        const glm::vec3 up = duck.transform().up();
        EXPECT_GT(up.y, std::cos(glm::radians(4.0f))); // a rock of a few degrees, no more
    }
    EXPECT_NEAR(lo, -0.05f, 2e-3f);
    EXPECT_NEAR(hi, 0.01f, 2e-3f);
    world.setTimeScale(0);
    const glm::vec3 frozen = duck.transform().position();
    run(1);
    EXPECT_EQ(duck.transform().position(), frozen);
}

TEST_F(ViewComponentsTest, FloatBobSwimsItsCircleTurningTheWayItIsTold) {
    for (bool turnLeft : {true, false}) {
        engine::World w;
        engine::GameObject& duck = w.createObject("Swimmer");
        duck.transform().setLocalPosition({0, 0, 0});
        duck.transform().setLocalEulerAngles({0, 270, 0}); // forward (-Z) turned to +X
        auto* bob = duck.addComponent<FloatBob>();
        bob->swimRadius = 3;
        bob->swimSpeed = 0.5f;
        bob->turnLeft = turnLeft;
        bob->bobHeight = 0;
        w.step(kDt);
        // The bird's left, seen facing +X, is -Z.
        EXPECT_LT(glm::distance(bob->circleCentre(), glm::vec3(0, 0, turnLeft ? -3 : 3)), 1e-4f);
        for (int i = 0; i < 300; ++i) {
            w.step(kDt);
            const glm::vec3 p = duck.transform().position();
            EXPECT_NEAR(glm::distance(p, bob->circleCentre()), 3, 1e-3f);
            // Heading along the circle: its front is perpendicular to the radius.
            const glm::vec3 front = duck.transform().forward();
            EXPECT_NEAR(glm::dot(glm::vec3(front.x, 0, front.z), glm::normalize(p - bob->circleCentre())), 0, 0.06f);
        }
        // After five seconds at 0.5 m/s it has gone 2.5 m round: still on the side it started, moved forward (+X).
        EXPECT_GT(duck.transform().position().x, 1.5f);
    }
}

} // namespace
} // namespace game
