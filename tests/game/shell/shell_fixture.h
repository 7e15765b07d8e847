#pragma once
// A world wired like the program's: an in-memory preference store, a screen,
// the game's component types and a scene manager over a content folder.
#include <memory>
#include <string>

#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "game/register_game.h"
#include "game/shell/game_state.h"

namespace game::testing {

struct ShellWorld {
    explicit ShellWorld(const std::string& contentDir = REEDWATER_CONTENT_DIR) {
        game::state::resetAll();
        prefs = &world.provide(std::make_shared<engine::PrefsStore>(engine::PrefsStore::inMemory()));
        screen = &world.provide(std::make_shared<engine::Screen>());
        game::registerGameComponents(world.types());
        scenes = &engine::SceneManager::install(world, contentDir);
    }
    // Runs frames of 1/60 s until `seconds` of unscaled time have passed.
    void runFor(double seconds) {
        const double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end) world.step(1.0f / 60.0f);
    }
    std::string activeScene() const { return world.activeScene() ? world.activeScene()->name() : ""; }

    engine::World world;
    engine::PrefsStore* prefs = nullptr;
    engine::Screen* screen = nullptr;
    engine::SceneManager* scenes = nullptr;
};

} // namespace game::testing
