// The path follower over time: where the object is after each stretch of
// frames in each mode, after a stop and a second play, while the game is
// paused, and which way it faces.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "kit/path/path_follower.h"

namespace {

using kit::PathFollower;
using kit::PathMode;

// A straight 10 m path along +X: distance along it is simply x.
const std::vector<glm::vec3> kLine = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};

class FollowerTest : public testing::Test {
protected:
    PathFollower& make(PathMode mode, float speed = 2) {
        engine::GameObject& o = world.createObject("Duck");
        follower = o.addComponent<PathFollower>();
        follower->points = kLine;
        follower->mode = mode;
        follower->speed = speed;
        return *follower;
    }
    // Runs whole seconds of 1/50 s frames.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.step(0.02f);
    }
    float x() const { return follower->transform().localPosition().x; }
    engine::World world;
    PathFollower* follower = nullptr;
};

struct ModeCase {
    PathMode mode;
    float seconds;
    float wantX;
    bool moving;
};

TEST(PathFollowerModes, PositionsOverTimeInEachOpenMode) {
    // 2 m/s on a 10 m line.
    const ModeCase cases[] = {
        {PathMode::Once, 2, 4, true},      {PathMode::Once, 7, 10, false},    // stays at the end
        {PathMode::PingPong, 2, 4, true},  {PathMode::PingPong, 7, 6, true},  // 14 m: out 10, back 4
        {PathMode::PingPong, 12, 4, true},                                      // 24 m: out, back, out 4
    };
    for (const ModeCase& c : cases) {
        engine::World world;
        PathFollower* f = world.createObject("Duck").addComponent<PathFollower>();
        f->points = kLine;
        f->mode = c.mode;
        f->speed = 2;
        world.step(0.02f); // the first frame starts it; it moves from the next
        for (int i = 0; i < static_cast<int>(c.seconds * 50 + 0.5f); ++i) world.step(0.02f);
        EXPECT_NEAR(f->transform().localPosition().x, c.wantX, 0.1f)
            << "mode " << static_cast<int>(c.mode) << " after " << c.seconds << " s";
        EXPECT_EQ(f->isMoving(), c.moving) << "mode " << static_cast<int>(c.mode);
    }
}

TEST_F(FollowerTest, LoopModeComesRoundAgain) {
    make(PathMode::Loop, 3);
    world.step(0.02f);
    const float length = follower->curve().length();
    EXPECT_TRUE(follower->curve().closed());
    const glm::vec3 startPos = follower->transform().localPosition();
    run(length / 3); // one lap
    EXPECT_LT(glm::distance(follower->transform().localPosition(), startPos), 0.15f);
    EXPECT_TRUE(follower->isMoving());
}

TEST_F(FollowerTest, StopHoldsItsPlaceAndPlayGoesOnFromThere) {
    make(PathMode::Once);
    world.step(0.02f);
    run(1);
    follower->stop();
    const float held = x();
    run(1);
    EXPECT_FLOAT_EQ(x(), held);
    EXPECT_FALSE(follower->isMoving());
    follower->play();
    run(1);
    EXPECT_NEAR(x(), held + 2, 0.1f);
}

TEST_F(FollowerTest, ADisabledOrPausedFollowerDoesNotMove) {
    make(PathMode::Once);
    world.step(0.02f);
    run(1);
    const float before = x();
    world.time().timeScale = 0;
    run(1);
    EXPECT_FLOAT_EQ(x(), before) << "paused";
    world.time().timeScale = 1;
    follower->stop();
    follower->setEnabled(false);
    run(1);
    EXPECT_FLOAT_EQ(x(), before) << "stopped and disabled, as a shot duck's follower is";
}

TEST_F(FollowerTest, FacesAlongTheDirectionOfTravelBothWays) {
    make(PathMode::PingPong, 5);
    world.step(0.02f);
    run(0.5f);
    const glm::vec3 front = follower->transform().forward(); // where a model's front is
    EXPECT_GT(glm::dot(front, glm::vec3(1, 0, 0)), 0.99f) << "going out along +X";
    EXPECT_GT(follower->transform().up().y, 0.99f) << "upright";
    run(3); // 15 m at 5 m/s: past the end and coming back
    const glm::vec3 back = follower->transform().forward();
    EXPECT_GT(glm::dot(back, glm::vec3(-1, 0, 0)), 0.99f) << "coming back along -X";
}

TEST_F(FollowerTest, StartsAtStartDistanceAndRefusesADegeneratePath) {
    PathFollower& f = make(PathMode::Once);
    f.startDistance = 7;
    world.step(0.02f);
    EXPECT_NEAR(x(), 7, 0.05f) << "placed on the first frame, before it moves";
    engine::LogCapture log;
    f.setPoints({{1, 1, 1}, {1, 1, 1}});
    EXPECT_FALSE(f.isMoving());
    EXPECT_TRUE(log.contains("needs two or more distinct points"));
    run(1); // nothing to walk, nothing to crash on
}

} // namespace
