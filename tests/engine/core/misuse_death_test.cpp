// Misuse of the core that would corrupt state stops the program with a line
// naming the fix, in every build (these run in the NDEBUG builds too).
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

using engine::World;

// Steps the world from inside a frame, as a confused component might.
class Stepper : public engine::Component {
public:
    void update() override { world().step(0.016f); }
};

TEST(CoreMisuseDeathTest, SteppingTheWorldFromInsideAFrame) {
    // Before the check was always on, a release build nested the frame silently.
    EXPECT_DEATH(
        {
            World world;
            world.createObject("Confused").addComponent<Stepper>();
            world.step(0.016f);
        },
        "fatal: engine/core/world\\.cpp:[0-9]+: call World::step\\(\\) from the main loop only");
}

TEST(CoreMisuseDeathTest, UsingAnEmptyOrDeadRef) {
    EXPECT_DEATH(
        {
            engine::Ref<engine::GameObject> none;
            none->name();
        },
        "fatal: .*a Ref was used while empty or after its object was destroyed: test it with `if \\(ref\\)`");
    EXPECT_DEATH(
        {
            World world;
            engine::Ref<engine::GameObject> gone(&world.createObject("Duck"));
            world.destroy(*gone);
            world.step(0.016f);
            gone->name();
        },
        "a Ref was used while empty or after its object was destroyed");
}

class Image : public engine::Component {};
class OtherImage : public engine::Component {};

TEST(CoreMisuseDeathTest, TwoComponentTypesUnderOneName) {
    engine::ComponentRegistry registry;
    registry.add<Image>("Image");
    registry.add<Image>("Image"); // the same type again is fine (several worlds register it)
    EXPECT_DEATH(registry.add<OtherImage>("Image"),
                 "fatal: engine/core/component_type\\.cpp:[0-9]+: two component types are registered as \"Image\": "
                 "give the game's type a name of its own");
}

} // namespace
