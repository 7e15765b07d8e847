// The hunt's kept lookup of the "MainCamera": it follows the tag when the
// camera it holds goes inactive, loses the tag, or is destroyed, and finds a
// camera that appears later.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/hunt/main_camera.h"

namespace {

TEST(MainCameraLookup, FollowsTheTagAsCamerasComeAndGo) {
    engine::World world;
    world.activateScene(world.createScene("Level"));
    game::MainCameraLookup lookup;
    EXPECT_EQ(lookup.get(world), nullptr) << "no camera yet";

    engine::GameObject& first = world.createObject("First Person");
    first.setTag("MainCamera");
    engine::GameObject& second = world.createObject("Third Person");
    second.setTag("MainCamera");
    second.setActive(false);
    EXPECT_EQ(lookup.get(world), &first) << "a camera that came after an empty lookup";

    first.setActive(false);
    second.setActive(true);
    EXPECT_EQ(lookup.get(world), &second) << "the kept one went inactive";

    second.setTag("Untagged");
    first.setActive(true);
    EXPECT_EQ(lookup.get(world), &first) << "the kept one lost its tag";

    second.setTag("MainCamera");
    world.destroy(first);
    EXPECT_EQ(lookup.get(world), &second) << "the kept one is being destroyed";
    world.step(1.0f / 60.0f); // gone for good
    EXPECT_EQ(lookup.get(world), &second);
}

} // namespace
