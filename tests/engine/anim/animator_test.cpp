// The animator's state machine: the default state, triggers consumed by the
// transition they fire, bool conditions, "any state" transitions that do not
// re-enter the current state, and the clip that follows the state.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/clip_library.h"
#include "engine/core/world.h"

namespace {

// Drives an Animator through a small controller given as JSON text, one world step at a time. Each
// clip holds a constant x (1 for idle, 7 for run), so the object's position tells which clip is
// playing as surely as the state name does. The fixture installs the clip library, adds the
// component, names its controller and steps once; a test then sets triggers or bools, steps again
// and reads the result. Parameter changes are checked only after a step. The last test repeats
// this with a controller name the library does not hold.
engine::anim::AnimFileData dogData() {
    const auto r = engine::anim::parseAnimFile(R"({
      "clips": [ { "name": "idle", "length": 1, "tracks": [ { "property": "position", "keys": [[0, [1, 0, 0]]] } ] },
                 { "name": "run",  "length": 1, "tracks": [ { "property": "position", "keys": [[0, [7, 0, 0]]] } ] } ],
      "controllers": [ { "name": "dog", "default": "Idle",
          "states": [ { "name": "Idle", "clip": "idle" }, { "name": "Run", "clip": "run" }, { "name": "Sit", "clip": "idle" } ],
          "transitions": [ { "from": "*", "to": "Run", "trigger": "Run", "duration": 0 },
                           { "from": "*", "to": "Idle", "trigger": "Idle", "duration": 0 },
                           { "from": "Idle", "to": "Sit", "bool": "tired", "duration": 0 } ] } ] })",
                                             "dog.json");
    EXPECT_TRUE(r) << r.error;
    return r.data;
}

class AnimatorTest : public testing::Test {
protected:
    AnimatorTest() {
        engine::anim::ClipLibrary::install(world, "").add(dogData());
        dog = world.createObject("Dog").addComponent<engine::Animator>();
        dog->controller = "dog";
        // One frame runs before each test body, so the tests start with the default state entered
        // and its pose written.
        world.step(1.0f / 60);
    }
    float x() const { return dog->transform().localPosition().x; }
    engine::World world;
    engine::Animator* dog = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndFollowsTriggers) {
    EXPECT_EQ(dog->currentStateName(), "Idle");
    EXPECT_NEAR(x(), 1.0f, 1e-4f);
    dog->setTrigger("Run");
    world.step(1.0f / 60);
    EXPECT_TRUE(dog->isInState("Run"));
    // The transition has duration 0, so x is already 7 after the same step, with no blend between
    // 1 and 7.
    EXPECT_NEAR(x(), 7.0f, 1e-4f) << "the state's clip plays";
    dog->setTrigger("Idle");
    world.step(1.0f / 60);
    EXPECT_EQ(dog->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotReenterAndKeepsItsTrigger) {
    dog->setTrigger("Idle"); // already Idle: not taken
    world.step(1.0f / 60);
    EXPECT_EQ(dog->currentStateName(), "Idle");
    // Two triggers are now pending. The transition to Run is listed first and wins this frame;
    // Idle's trigger was not consumed and stays set for the next one.
    dog->setTrigger("Run");
    world.step(1.0f / 60);
    EXPECT_EQ(dog->currentStateName(), "Run") << "one transition per frame, in the controller's order";
    world.step(1.0f / 60);
    EXPECT_EQ(dog->currentStateName(), "Idle") << "the pending Idle trigger fires once a change is possible";
    dog->setTrigger("Run");
    dog->resetTrigger("Run");
    world.step(1.0f / 60);
    EXPECT_EQ(dog->currentStateName(), "Idle") << "a reset trigger fires nothing";
}

TEST_F(AnimatorTest, BoolConditionsHoldWhileTheParameterHolds) {
    EXPECT_FALSE(dog->getBool("tired")) << "unknown parameters read false";
    dog->setBool("tired", true);
    world.step(1.0f / 60);
    // Sit shares the idle clip, so x would be 1 in either state and only the name can show the
    // change.
    EXPECT_EQ(dog->currentStateName(), "Sit");
}

TEST(AnimatorWithoutController, StaysInNoState) {
    engine::World world;
    engine::anim::ClipLibrary::install(world, "");
    auto* a = world.createObject("Dog").addComponent<engine::Animator>();
    a->controller = "nope";
    world.step(1.0f / 60);
    a->setTrigger("Run");
    world.step(1.0f / 60);
    EXPECT_EQ(a->currentStateName(), "");
}

} // namespace
