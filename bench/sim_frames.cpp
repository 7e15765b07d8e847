// The simulation of a headless main menu, nothing drawn: the game's world as
// the program sets it up (no window, no GL, sound on no device), the splash
// loading the menu, then N frames of 1/60 s. Run under valgrind's callgrind
// by scripts/bench.sh twice (N and 2N frames); the difference over N is the
// simulation's instructions per frame.
//   sim_frames FRAMES
#include <cstdio>
#include <cstdlib>

#include "bench/game_setup.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "game/world_setup.h"

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    engine::World world;
    world.random().seed(1);
    game::WorldServices services = game::setUpWorld(world, bench::gameSetup(bench::Sound::NoDevice));
    services.prefs->setInt("FIRST_LAUNCH", 1);
    if (!services.scenes->loadScene("Splash")) return 1;
    // Into the menu first (the splash waits two seconds), so every counted frame is a menu frame.
    int guard = 0;
    while (!(world.activeScene() && world.activeScene()->name() == "MainMenu") && ++guard < 1000) world.step(1.0f / 60.0f);
    if (guard >= 1000) return 1;
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
    game::shutDownWorld(services);
    return 0;
}
