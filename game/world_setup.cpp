#include "game/world_setup.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "game/register_game.h"
#include "game/shell/save_notice_controller.h"

namespace game {

WorldServices setUpWorld(engine::World& world, WorldSetup setup) {
    WorldServices s;
    static_cast<engine::EngineServices&>(s) = engine::installEngineServices(world, std::move(setup.engine));
    if (!s.ok) return s;
    static_cast<kit::KitServices&>(s) = kit::installKitServices(world, setup.kit, s);
    registerGameComponents(world.types());
    if (world.service<engine::PrefsStore>()) installSaveNotice(world);
    return s;
}

void shutDownWorld(WorldServices& services) {
    kit::shutDownKitServices(services);
    engine::shutDownEngineServices(services);
}

} // namespace game
