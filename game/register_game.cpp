#include "game/register_game.h"

#include "engine/ui/register_ui.h"
#include "game/shell/splash_manager.h"

namespace game {

void registerGameComponents(engine::ComponentRegistry& registry) {
    engine::registerUiComponents(registry);
    registry.add<SplashManager>("SplashManager");
}

} // namespace game
