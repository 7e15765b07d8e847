#pragma once
// The benchmarks' way into a hunt: a world of the game (set up by the caller
// with game::setUpWorld) opened at map M level L the way the program's
// --play does it (the splash's first frames make the sound and ad managers,
// then "Gameplay" loads with the choices set), and a crowd of extra ducks on
// loops over the lake so a level can be made as busy as a benchmark needs.
// Header-only, for bench/ programs; nothing here is part of the game.
#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_names.h"
#include "game/world_setup.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"
#include "kit/path/path_follower.h"
#include "kit/visual/establishing_shot.h"

namespace bench {

inline bool gameplayActive(const engine::World& world) {
    return world.activeScene() && world.activeScene()->name() == game::scenes::kGameplay;
}

// Splash, then "Gameplay" at map/level with gun 1; steps until the level is
// the active scene, one frame more, then (the opening fly-over handed over)
// `settle` frames. False when it never gets there.
inline bool openHunt(engine::World& world, game::WorldServices& services, int map, int level, int settle = 3) {
    if (!services.scenes->loadScene("Splash")) return false;
    for (int i = 0; i < 2; ++i) world.step(1.0f / 60.0f);
    game::state::LevelsManager::currentMap = map;
    game::state::LevelsManager::currentLevel = level;
    game::state::StoreManager::selectedGunNumber = 1;
    if (!services.scenes->loadScene(game::scenes::kGameplay)) return false;
    int guard = 0;
    while (!gameplayActive(world) && ++guard < 2000) world.step(1.0f / 60.0f);
    if (!gameplayActive(world)) return false;
    // The level opens with a fly-over, which a player's first input ends: the
    // benchmarks measure the player's own view, as the rest of the hunt is.
    world.step(1.0f / 60.0f);
    for (kit::visual::EstablishingShot* shot : world.findObjectsOfType<kit::visual::EstablishingShot>()) shot->handOver();
    for (int i = 0; i < settle; ++i) world.step(1.0f / 60.0f);
    return true;
}

// Adds `count` ducks from the templates: two swimmers to every flyer, each on
// its own seeded loop over the lake (swimmers on the water, flyers 5-9 m up).
// Returns how many were made.
inline int addDucks(engine::World& world, game::WorldServices& services, int count) {
    std::string error;
    engine::Prefab swimmer{"Duck", services.scenes->templates().get("Duck", error)};
    engine::Prefab flyer{"FlyingDuck", services.scenes->templates().get("FlyingDuck", error)};
    if (!swimmer || !flyer) return 0;
    int made = 0;
    for (int i = 0; i < count; ++i) {
        const bool flying = i % 3 == 2;
        const float a = 2.399963f * static_cast<float>(i); // golden angle: spread evenly
        const float r = 4.0f + 16.0f * std::fmod(0.618034f * static_cast<float>(i), 1.0f);
        const glm::vec3 centre(r * std::cos(a), flying ? 5.0f + static_cast<float>(i % 5) : -0.02f, r * std::sin(a));
        const float loop = flying ? 10.0f : 2.5f;
        std::vector<glm::vec3> points;
        for (int k = 0; k < 6; ++k) {
            const float t = a + 6.2831853f * static_cast<float>(k) / 6.0f;
            points.push_back(centre + glm::vec3(loop * std::cos(t), 0, loop * 0.7f * std::sin(t)));
        }
        engine::GameObject* duck = engine::instantiate(world, flying ? flyer : swimmer, points[0]);
        if (!duck) continue;
        if (auto* path = duck->getComponent<kit::PathFollower>()) {
            path->speed = flying ? 4.0f : 1.0f;
            path->setPoints(std::move(points));
        }
        ++made;
    }
    return made;
}

// The player's gun, for a benchmark that fires it and keeps it loaded.
inline kit::fps::WeaponBehavior* playerGun(engine::World& world) {
    auto* list = world.findObjectOfType<kit::fps::PlayerWeapons>();
    return list ? list->current() : nullptr;
}

} // namespace bench
