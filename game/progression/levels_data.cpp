/*
 * Narrows the loaded scene to one map and one level. The describe functions tie the records to
 * their scene keys; awake then makes one pass over the maps and one over the chosen map's levels,
 * and leaves the level's figures in class-wide values.
 */
#include "game/progression/levels_data.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"

namespace game {

void LevelsInfo::describeRecord(engine::RecordBuilder<LevelsInfo>& r) {
    r.field("level", &LevelsInfo::level)
        .field("playerStartPosition", &LevelsInfo::playerStartPosition)
        .field("ducksTarget", &LevelsInfo::ducksTarget)
        .field("levelTimer", &LevelsInfo::levelTimer)
        .field("totalBullets", &LevelsInfo::totalBullets);
}

void MapLevelsInfo::describeRecord(engine::RecordBuilder<MapLevelsInfo>& r) {
    r.field("skybox", &MapLevelsInfo::skybox)
        .field("skyboxColor", &MapLevelsInfo::skyboxColor)
        .field("mapLevels", &MapLevelsInfo::mapLevels);
}

void LevelsData::describe(engine::TypeBuilder<LevelsData>& t) {
    t.field("player", &LevelsData::player)
        .field("gun", &LevelsData::gun)
        .field("maps", &LevelsData::maps)
        .field("levels", &LevelsData::levels);
}

void LevelsData::awake() {
    int map = state::LevelsManager::currentMap;
    engine::logLine(std::to_string(map));
    // A map counts only when both lists have its entry: 3 roots and 2 records give 2, which keeps
    // levels[map - 1] in range below.
    const int mapCount = static_cast<int>(std::min(maps.size(), levels.size()));
    if (mapCount == 0) return;
    if (map < 1 || map > mapCount) {
        // Reading past the lists would crash; the first marsh is the sensible default.
        engine::logLine("LevelsData: map " + std::to_string(map) + " is not one of the " + std::to_string(mapCount) +
                        " maps; showing map 1");
        // Only the local number changes; currentMap keeps what was asked for.
        map = 1;
    }
    // Runs over all the roots, not just mapCount, so a root without a record is hidden too.
    for (int i = 0; i < static_cast<int>(maps.size()); ++i) {
        const bool chosen = i + 1 == map;
        // Each map needs its own sky object: one shared with a later map that is not chosen would
        // be switched off again.
        if (i < static_cast<int>(levels.size()) && levels[i].skybox) {
            engine::RenderSettings& sky = *levels[i].skybox;
            if (chosen) sky.ambientSky = levels[i].skyboxColor;
            sky.setEnabled(chosen);
        }
        if (maps[i]) maps[i]->setActive(chosen);
    }
    const std::vector<LevelsInfo>& mapLevels = levels[map - 1].mapLevels;
    for (int j = 0; j < static_cast<int>(mapLevels.size()); ++j) {
        const LevelsInfo& info = mapLevels[j];
        // Levels count from 1, so currentLevel 3 picks entry 2.
        if (j + 1 != state::LevelsManager::currentLevel) {
            if (info.level) info.level->setActive(false);
            continue;
        }
        if (info.level) info.level->setActive(true);
        if (player && info.playerStartPosition) {
            const engine::Transform& start = info.playerStartPosition->transform();
            player->transform().setPosition(start.position());
            player->transform().setLocalRotation(start.localRotation());
        }
        // Published even when the level's root, the player or the start point is unassigned.
        ducksTarget = info.ducksTarget;
        totalBullets = info.totalBullets;
        gameTimer = info.levelTimer;
    }
}

} // namespace game
