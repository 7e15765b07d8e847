#pragma once
// A hunt drawn for the frame benchmarks: an offscreen 1280x720 window, the
// game's world set up in it at quality 1, and level 1 of a map opened the way
// --play opens it (bench/hunt_level.h). One frame is a step of the world, the
// GL work finished, and a swap.
//
//   bench::RenderedHunt hunt;
//   const int map = bench::takeMapArgument(argc, argv);   // "[MAP] [benchmark flags]"
//   if (!hunt.open("hunt frame bench", map)) return 1;    // says why on stdout
//   ...  hunt.frame();  ...
// Closing (or destruction) shuts the world down before the window goes.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/game_setup.h"
#include "bench/clear_and_present.h"
#include "bench/hunt_level.h"
#include "engine/app/quality_settings.h"
#include "engine/app/window.h"
#include "engine/render/scene/render_system.h"

namespace bench {

// The map given as the first argument (1 when there is none), taken out of argv
// so the benchmark library sees only its own flags.
inline int takeMapArgument(int& argc, char** argv) {
    if (argc < 2 || !std::isdigit(static_cast<unsigned char>(argv[1][0]))) return 1;
    const int map = std::atoi(argv[1]);
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    return map;
}

struct RenderedHunt {
    engine::Window window;
    std::unique_ptr<engine::World> world;
    game::WorldServices services;
    bool opened = false;

    bool open(const char* title, int map) {
        if (!window.open(engine::WindowOptions::offscreenOf({1280, 720}, title))) return false;
        world = std::make_unique<engine::World>();
        services = game::setUpWorld(*world, gameSetup(Sound::Off, window));
        opened = true;
        services.prefs->setInt("FIRST_LAUNCH", 1);
        services.quality->setLevel(1);
        if (!services.render->ready() || !openHunt(*world, services, map, 1, 30)) {
            std::printf("the hunt at map %d level 1 could not be opened\n", map);
            return false;
        }
        return true;
    }
    void frame() {
        world->step(1.0f / 60.0f);
        finishFrame();
        window.swap();
    }
    void close() {
        if (opened) game::shutDownWorld(services);
        opened = false;
        world.reset();
        window.close();
    }
    ~RenderedHunt() { close(); }
};

} // namespace bench
