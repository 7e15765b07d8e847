#pragma once
// A world set up like the program's (game::setUpWorld) with what the shell's
// tests need: an in-memory preference store, a screen, quality settings, the
// game's component types and a scene manager over a content folder. Input,
// the user interface, audio and ads stay out unless `configure` asks for them.
#include <functional>
#include <string>

#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/game_state.h"
#include "game/world_setup.h"

namespace game::testing {

struct ShellWorld {
    explicit ShellWorld(const std::string& contentDir = REEDWATER_CONTENT_DIR,
                        const std::function<void(WorldSetup&)>& configure = {}) {
        game::state::resetAll();
        WorldSetup setup;
        setup.engine.contentDir = contentDir;
        setup.engine.input = false;
        setup.engine.ui = false;
        setup.engine.audio = false;
        if (configure) configure(setup);
        services = setUpWorld(world, std::move(setup));
        prefs = services.prefs;
        screen = services.screen;
        scenes = services.scenes;
    }
    ~ShellWorld() { shutDownWorld(services); }
    // Runs frames of 1/60 s until `seconds` of unscaled time have passed.
    void runFor(double seconds) {
        const double end = world.time().unscaledTime + seconds - 1e-9;
        while (world.time().unscaledTime < end) world.step(1.0f / 60.0f);
    }
    std::string activeScene() const { return world.activeScene() ? world.activeScene()->name() : ""; }

    engine::World world;
    WorldServices services;
    engine::PrefsStore* prefs = nullptr;
    engine::Screen* screen = nullptr;
    engine::SceneManager* scenes = nullptr;
};

// The user interface on a screen of `size` (a widget's place in a window of that size).
inline std::function<void(WorldSetup&)> withUi(glm::vec2 size) {
    return [size](WorldSetup& s) {
        s.engine.ui = true;
        s.engine.uiSize = [size] { return size; };
    };
}

} // namespace game::testing
