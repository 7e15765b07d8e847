/*
 * Gathers one WorldServices by assigning each installer's result into its own base-class part,
 * then adds the game's services; shutdown hands the same object to the kit before the engine.
 */
#include "game/world_setup.h"

#include <memory>
#include <utility>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "game/register_game.h"
#include "game/shell/save_notice_controller.h"
#include "game/shell/coin_purse.h"
#include "game/shell/saved_quality.h"

namespace game {

WorldServices setUpWorld(engine::World& world, WorldSetup setup) {
    WorldServices s;
    static_cast<engine::EngineServices&>(s) = engine::installEngineServices(world, std::move(setup.engine));
    // On this early return purse is still null, so callers must check ok first.
    if (!s.ok) return s;
    // Must follow the engine's assignment, because s is also passed in as the engine services.
    static_cast<kit::KitServices&>(s) = kit::installKitServices(world, setup.kit, s);
    registerGameComponents(world.types());
    if (world.service<engine::PrefsStore>()) installSaveNotice(world);
    s.purse = &world.provide(std::make_shared<CoinPurse>(*s.prefs));
    if (s.quality) applySavedQuality(*s.prefs, *s.quality);
    return s;
}

void shutDownWorld(WorldServices& services) {
    kit::shutDownKitServices(services);
    engine::shutDownEngineServices(services);
}

} // namespace game
