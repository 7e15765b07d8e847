// The dog on a flat floor with a baked mesh: its station in world axes, the
// newer of two ducks wins, the hand-back within 3 units of the camera in full
// 3-D and the mouth duck let go a second of game time later (held while the
// game stands still), and no fetching away from the dog's map.
#include "hunt_fixture.h"

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/shell/game_state.h"
#include "kit/fps/smooth_mouse_look.h"

namespace hunttest {
namespace {

using GUIManager = game::state::GUIManager;

class DogTest : public HuntTest {
protected:
    // Runs after the fixture's constructor has reset the game state and before a test calls
    // buildLevel, so the choice is in place when the weapons and the HUD wake.
    void SetUp() override { game::state::StoreManager::selectedGunNumber = 1; }

    // Frames until `done` holds, at most `limit`; -1 when it never does.
    int until(const std::function<bool()>& done, int limit) {
        // The condition is checked before each step, so 0 means it held already and no frame ran.
        // The last step gets its own check after the loop, which makes `limit` a success and -1
        // the only failure.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frames(1);
        }
        return done() ? limit : -1;
    }
    glm::vec3 cameraAt() const { return camera->transform().position(); }
    float fromCamera(const game::DogController& d) const {
        return glm::distance(d.transform().position(), cameraAt());
    }
    // Measured on the ground only, because the camera stands well above the dog. With the camera
    // over the origin, the station is x 1, z 7.
    float offStation(const game::DogController& d) const {
        const glm::vec3 p = d.transform().position(), c = cameraAt();
        return glm::distance(glm::vec2(p.x, p.z), glm::vec2(c.x + 1, c.z + 7));
    }
    // Starts the death task directly, without a shot, so these tests depend on neither the aim nor
    // the gun.
    void kill(game::DuckAnimationController& duck) { duck.startTask(duck.PlayDeathAnim()); }
};

TEST_F(DogTest, TheStationIsOneAlongWorldXAndSevenAlongWorldZWhicheverWayTheCameraFaces) {
    buildLevel(3);
    // `this->` is needed: the new variable already hides the fixture's method of the same name.
    // The dog starts about 15 units from its station, so the first pass of the loop has to see it
    // walk there.
    auto& dog = this->dog({-6, 0, -6});
    auto* look = player->getComponentInChildren<kit::fps::SmoothMouseLook>();
    for (const float yaw : {0.0f, 90.0f, 180.0f, -90.0f}) {
        SCOPED_TRACE(yaw);
        look->setAngles(yaw, 0);
        // The tolerance of 1 leaves room for the agent's stopping distance of 0.5. After the first
        // yaw this can hold at once, so the half second that follows is what catches a dog that
        // sets off after the turned camera.
        ASSERT_GE(until([&] { return offStation(dog) < 1.0f; }, 50 * 10), 0) << "off by " << offStation(dog);
        frames(25);
        EXPECT_LT(offStation(dog), 1.0f) << "it stays there";
        const glm::vec3 p = dog.transform().position(), c = cameraAt();
        EXPECT_GT(p.z - c.z, 5.5f) << "on the camera's +z side, not behind its facing";
        EXPECT_TRUE(dog.getComponent<engine::Animator>()->isInState("Idle"));
        EXPECT_TRUE(dog.getComponent<engine::NavMeshAgent>()->isStopped());
    }
}

TEST_F(DogTest, OfTwoDucksCountedCloseTogetherOnlyTheLaterIsFetched) {
    // A target of five keeps two kills from completing the level, which would stop the time scale
    // and the dog with it.
    buildLevel(3, 1, 5);
    auto& dog = this->dog({1, 0, 7});
    auto& first = duck("First", false, 8);
    auto& second = duck("Second", false, 12);
    frames(2);
    kill(first);
    // Three frames are 0.06 s, far too short for the dog to reach the first duck before the second
    // one is counted.
    frames(3);
    kill(second);
    ASSERT_GE(until([&] { return GUIManager::ducksKilled == 2; }, 200), 0);
    EXPECT_EQ(dog.target.get(), &second.gameObject()) << "the later duck replaces the earlier one";
    ASSERT_GE(until([&] { return !second.gameObject().activeSelf(); }, 50 * 20), 0) << "the later duck is picked up";
    frames(2);
    EXPECT_TRUE(dog.duckInMouth->activeSelf());
    EXPECT_TRUE(first.gameObject().activeSelf()) << "the replaced swimmer stays in the water";
    ASSERT_GE(until([&] { return !dog.target; }, 50 * 20), 0) << "handed back";
    // Long enough for a second trip to show: the first duck is about 15 units from the station,
    // some 3 s at the agent's 5 units a second.
    frames(50 * 5);
    EXPECT_TRUE(first.gameObject().activeSelf()) << "and nobody comes for it";
    EXPECT_EQ(GUIManager::ducksKilled, 2);
}

TEST_F(DogTest, HandsBackWithinThreeUnitsOfTheCameraAndLetsGoASecondLaterHeldWhilePaused) {
    buildLevel(3, 1, 5);
    auto& dog = this->dog({1, 0, 7});
    auto& d = duck("Swimmer", false, 10);
    frames(2);
    kill(d);
    ASSERT_GE(until([&] { return !d.gameObject().activeSelf(); }, 50 * 20), 0) << "picked up";
    float before = fromCamera(dog);
    // Each check that still finds a target stores the distance and then lets one frame run, so
    // `before` ends as the distance one frame ahead of the hand-back.
    ASSERT_GE(until([&] {
                  if (!dog.target) return true;
                  before = fromCamera(dog);
                  return false;
              }, 50 * 20),
              0)
        << "never handed back; " << fromCamera(dog) << " from the camera";
    // Three units apart on the ground and one in height is already about 3.16 in space, so a
    // ground-only measure would fail here.
    EXPECT_LT(fromCamera(dog), 3.0f) << "full 3-D distance to the camera";
    // At 5 units a second the dog covers 0.1 in a frame, so 0.2 allows for two frames of travel.
    EXPECT_GE(before, 3.0f - 0.2f) << "at the first frame within reach, not later";
    const glm::vec3 p = dog.transform().position(), c = cameraAt();
    // The camera stands well above the dog: one that measured across the ground alone
    // would hand back from further than 3.
    EXPECT_GT(c.y - p.y, 1.0f) << "c.y " << c.y << " dog " << p.y;

    frames(40); // 0.8 s
    EXPECT_TRUE(dog.duckInMouth->activeSelf());
    world.time().timeScale = 0;
    frames(150); // three seconds that do not pass in the game
    EXPECT_TRUE(dog.duckInMouth->activeSelf()) << "the pending change waits at time scale 0";
    world.time().timeScale = 1;
    // 0.8 s before the pause and 0.3 s after it make 1.1 s of game time, just past the one second.
    // The 150 paused frames must add nothing.
    frames(15);
    EXPECT_FALSE(dog.duckInMouth->activeSelf()) << "let go a second after the hand-back";
    ASSERT_GE(until([&] { return offStation(dog) < 1.0f; }, 50 * 10), 0) << "then back to its station";
    frames(5);
    EXPECT_TRUE(dog.getComponent<engine::Animator>()->isInState("Idle"));
}

// The parameter is the map number handed to buildLevel.
class DogAwayTest : public DogTest, public testing::WithParamInterface<int> {};

TEST_P(DogAwayTest, ADuckCountedOnAnotherMapNeverReachesTheDog) {
    buildLevel(GetParam(), 1, 5);
    auto& dog = this->dog({1, 0, 7});
    auto& d = duck("Swimmer", false, 6);
    frames(2);
    kill(d);
    // Checked on every frame, since a fetch that began and was dropped again would escape a single
    // check at the end.
    for (int i = 0; i < 50 * 6; ++i) {
        frames(1);
        ASSERT_FALSE(dog.target) << "frame " << i;
        ASSERT_FALSE(dog.duckInMouth->activeSelf()) << "frame " << i;
    }
    // Shows that the kill really was counted, so the quiet dog above is not just the result of a
    // duck that never died.
    EXPECT_EQ(GUIManager::ducksKilled, 1);
    EXPECT_FALSE(d.gameObject().activeSelf()) << "hidden as it is counted";
    EXPECT_LT(offStation(dog), 1.0f) << "the dog only keeps station";
}

INSTANTIATE_TEST_SUITE_P(MapsWithoutTheDog, DogAwayTest, testing::Values(1, 2));

} // namespace
} // namespace hunttest
