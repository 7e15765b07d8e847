#pragma once
// The benchmarks' way into a hunt: a world of the game (set up by the caller
// with game::setUpWorld) opened at map M level L the way the program's
// --play does it (game/open_hunt.h), and a crowd of extra ducks on loops
// over the lake so a level can be made as busy as a benchmark needs.
// Header-only, for bench/ programs; nothing here is part of the game.
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "game/open_hunt.h"
#include "game/world_setup.h"
#include "kit/fps/player_weapons.h"
#include "kit/fps/weapon_behavior.h"
#include "kit/path/path_follower.h"

namespace bench {

// The opening of a level is the tools' and the benchmarks' one (game/open_hunt.h).
using game::gameplayActive;
using game::openHunt;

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
