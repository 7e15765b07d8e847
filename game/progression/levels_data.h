#pragma once
// LevelsData: turns the "Gameplay" scene, which holds every map and every
// level at once, into the one level the player chose. It runs once, when it
// is created as the scene loads, so everything it publishes is in place
// before any component of the scene reaches its first frame:
//   1. logs the chosen map number;
//   2. shows the chosen map's root and hides the others; the chosen map's sky
//      (`skybox`, a RenderSettings that the other maps' records keep
//      disabled) is switched on with `skyboxColor` as its ambient sky colour;
//   3. within the chosen map only, shows the chosen level's root and hides
//      the others, puts the player at its start point (world position, local
//      rotation) and publishes its target, bullets and time limit in the
//      class-wide `LevelsData` values (game/shell/game_state.h).
// A map number that names no record shows map 1, with one log line (a fresh
// process that reached the scene without the level screen); a level number
// that names no level of the map shows none and publishes nothing.
//
// Owns: its records (scene data). No operations besides its set-up.
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component_type.h"
#include "engine/core/record_codec.h"
#include "engine/render/scene/render_settings_component.h"
#include "game/shell/game_state.h"

namespace game {

struct LevelsInfo {
    engine::Ref<engine::GameObject> level;               // root of the level's own ducks, paths and props
    engine::Ref<engine::GameObject> playerStartPosition; // where the player stands and which way it faces
    int ducksTarget = 0;
    float levelTimer = 0; // seconds
    int totalBullets = 0;

    static void describeRecord(engine::RecordBuilder<LevelsInfo>& r);
};

struct MapLevelsInfo {
    engine::Ref<engine::RenderSettings> skybox; // the map's sky, fog and water colours
    glm::vec4 skyboxColor{1.0f};                // its ambient sky colour
    std::vector<LevelsInfo> mapLevels;          // entry j is level j + 1

    static void describeRecord(engine::RecordBuilder<MapLevelsInfo>& r);
};

class LevelsData : public engine::Component, public state::LevelsData {
public:
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Component> gun; // the player's weapon list; kept for the scene, read by nobody
    std::vector<engine::Ref<engine::GameObject>> maps; // entry i is map i + 1
    std::vector<MapLevelsInfo> levels;                  // parallel to maps

    static void describe(engine::TypeBuilder<LevelsData>& t);
    void awake() override;
};

} // namespace game
