#pragma once
// The way into a hunt for the worlds that are not the program (the
// benchmarks, the picture tools): a world of the game, set up by the caller
// with game::setUpWorld, opened at map M level L the way the program's
// --play does it (the splash's first frames make the sound and ad managers,
// then "Gameplay" loads with the choices set), the opening fly-over handed
// over to the player's own view. Header-only; the program itself never
// calls it (its --play is the splash's scheduled load, program/main.cpp).
//
// Callers must not: call it with a world whose scene manager is left out
// (EngineSetup::scenes), or while another scene's load is under way.
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_names.h"
#include "game/world_setup.h"
#include "kit/visual/establishing_shot.h"

namespace game {

inline bool gameplayActive(const engine::World& world) {
    return world.activeScene() && world.activeScene()->name() == scenes::kGameplay;
}

// Splash, then "Gameplay" at map/level with gun 1; steps until the level is
// the active scene, one frame more, then (the opening fly-over handed over)
// `settle` frames. False when it never gets there.
inline bool openHunt(engine::World& world, WorldServices& services, int map, int level, int settle = 3) {
    if (!services.scenes->loadScene(scenes::kSplash)) return false;
    for (int i = 0; i < 2; ++i) world.step(1.0f / 60.0f);
    state::LevelsManager::currentMap = map;
    state::LevelsManager::currentLevel = level;
    state::StoreManager::selectedGunNumber = 1;
    if (!services.scenes->loadScene(scenes::kGameplay)) return false;
    int guard = 0;
    while (!gameplayActive(world) && ++guard < 2000) world.step(1.0f / 60.0f);
    if (!gameplayActive(world)) return false;
    // The level opens with a fly-over, which a player's first input ends:
    // what follows is the player's own view, as the rest of the hunt is.
    world.step(1.0f / 60.0f);
    for (kit::visual::EstablishingShot* shot : world.findObjectsOfType<kit::visual::EstablishingShot>()) shot->handOver();
    for (int i = 0; i < settle; ++i) world.step(1.0f / 60.0f);
    return true;
}

} // namespace game
