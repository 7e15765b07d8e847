// A game component asking for a service its world lacks stops with the fix named.
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/shell/services.h"

namespace {

TEST(ServicesDeathTest, AComponentInAWorldWithoutTheService) {
    EXPECT_DEATH(
        {
            engine::World world; // no world set-up: nothing installed
            engine::Component& c = *world.createObject("Lonely").addComponent<engine::Component>();
            game::prefs(c);
        },
        "fatal: game/shell/services\\.cpp:[0-9]+: no preference store in this world: install it with the world "
        "set-up");
}

} // namespace
