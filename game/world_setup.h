#pragma once
// The one world set-up: every service a world of the game needs, installed
// in one fixed order by the program, the benchmarks, the picture tools and
// the test fixtures alike. A new service joins its layer's part, and so
// every world at once:
//
//   1. the engine's part  (engine/app/world_setup.h: seed, preference store,
//      screen, quality, input, UI, replay / record, audio, scene manager,
//      physics and navigation, render system)
//   2. the kit's part     (kit/world_setup.h: ad platform, ad overlay, touch input kit)
//   3. the game's part, below:
//        a. the component types scene files name (the engine's and the game's)
//        b. the save notice (game/shell/save_notice_controller.h), when there
//           is a preference store: the player is told once when progress
//           cannot be saved, and the store retries its file at each scene load
//        c. the coin purse, over the preference store (game/shell/coin_purse.h)
//        d. the player's saved quality choice (game/shell/saved_quality.h), so
//           a run that goes straight to a scene (--play, --scene) plays at it
//           as one through the menu does
//
// Each part uses only what the parts before it installed. The options leave
// services out for worlds that do not need them (a logic test has no audio,
// a tool no ads); the defaults are the program's.
//
// Callers must not: install any of these services outside this function, or
// let the window or the world go before shutDownWorld().
//
//   game::WorldSetup setup;
//   setup.engine.contentDir = dir;
//   game::WorldServices s = game::setUpWorld(world, std::move(setup));
//   ... frames ...
//   game::shutDownWorld(s);
#include "engine/app/world_setup.h"
#include "kit/world_setup.h"

namespace engine {
class World;
}

namespace game {

struct WorldSetup {
    engine::EngineSetup engine;
    kit::KitSetup kit;
};

class CoinPurse;

struct WorldServices : engine::EngineServices, kit::KitServices {
    CoinPurse* purse = nullptr;
};

// Installs the three parts in order. ok is false when the engine's part
// stopped (a replay or record file that cannot start; already logged); the
// kit's and the game's parts are then not installed.
WorldServices setUpWorld(engine::World& world, WorldSetup setup);

// The ad networks' threads first, then the GL side, while the window's
// context and the world still exist. Safe to call more than once.
void shutDownWorld(WorldServices& services);

} // namespace game
