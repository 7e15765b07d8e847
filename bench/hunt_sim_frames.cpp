// The simulation of a busy hunt, nothing drawn: the game's world as the
// program sets it up headless (no window, no GL, sound on no device), map 3
// level 15 (the dog, ducks, flyers and herons of the level) with extra ducks
// on loops over the lake up to DUCKS in all, and the player firing every
// eighth frame with the gun kept loaded, for FRAMES frames of 1/60 s. Run under
// valgrind's callgrind by scripts/bench.sh twice (N and 4N frames); the
// difference over 3N is the simulation's instructions per frame.
//   hunt_sim_frames FRAMES [DUCKS]     (DUCKS default 30)
// The last line on standard output tells whether the level was still in play
// at the end, so a count taken over a finished level is seen as such.
#include <cstdio>
#include <cstdlib>

#include "bench/game_setup.h"
#include "bench/hunt_level.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    const int ducks = argc > 2 ? std::atoi(argv[2]) : 30;
    engine::World world;
    world.random().seed(1);
    game::WorldServices services = game::setUpWorld(world, bench::gameSetup(bench::Sound::NoDevice));
    services.prefs->setInt("FIRST_LAUNCH", 1);
    if (!bench::openHunt(world, services, 3, 15)) return 1;
    const int inLevel = static_cast<int>(world.findObjectsOfType<kit::PathFollower>().size());
    const int added = bench::addDucks(world, services, ducks > inLevel ? ducks - inLevel : 0);
    engine::Input& input = *world.service<engine::Input>();
    for (int i = 0; i < frames; ++i) {
        if (kit::fps::WeaponBehavior* gun = bench::playerGun(world)) gun->bulletsLeft = gun->bulletsPerClip;
        if (i % 8 == 0) input.inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, true));
        if (i % 8 == 1) input.inject(engine::InputEvent::mouseButton(engine::MouseButton::Left, false));
        world.step(1.0f / 60.0f);
    }
    std::printf("ducks on paths %d (level %d, added %d); level %s\n", inLevel + added, inLevel, added,
                bench::gameplayActive(world) ? "still active" : "left");
    game::shutDownWorld(services);
    return 0;
}
