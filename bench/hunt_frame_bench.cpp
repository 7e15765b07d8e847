// A rendered hunt frame (level 1 of a map, the player at the level's start,
// ducks swimming, the HUD over it) against a frame that only clears and
// presents, in the same process and window, 1280x720 offscreen, at quality 1
// (the default); interleaved repetitions, ratio lines at the end
// (bench/ratio_report.h). Before the timing it prints what the renderer drew
// in one frame (draw calls, triangles), the figures the frame is budgeted by.
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./hunt_frame_bench [MAP] [benchmark flags]
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/hunt_level.h"
#include "bench/clear_and_present.h"
#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/app/quality_settings.h"
#include "engine/app/window.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"

namespace {

struct Hunt {
    engine::Window window;
    std::unique_ptr<engine::World> world;
    game::WorldServices services;
};
Hunt* g_hunt = nullptr;

void BM_ClearAndSwap(benchmark::State& state) { bench::clearAndPresent(state, g_hunt->window); }
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HuntFrame(benchmark::State& state) {
    for (auto _ : state) {
        g_hunt->world->step(1.0f / 60.0f);
        bench::finishFrame();
        g_hunt->window.swap();
    }
}
BENCHMARK(BM_HuntFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    int map = 1;
    if (argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0]))) {
        map = std::atoi(argv[1]);
        for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    Hunt hunt;
    g_hunt = &hunt;
    if (!hunt.window.open(engine::WindowOptions::offscreenOf({1280, 720}, "hunt frame bench"))) return 1;
    hunt.world = std::make_unique<engine::World>();
    engine::World& world = *hunt.world;
    game::WorldSetup setup;
    setup.engine.contentDir = REEDWATER_CONTENT_DIR;
    setup.engine.screenSize = {1280, 720};
    setup.engine.audio = false;
    setup.engine.drawableSize = [&hunt] { return hunt.window.drawableSize(); };
    hunt.services = game::setUpWorld(world, std::move(setup));
    hunt.services.prefs->setInt("FIRST_LAUNCH", 1);
    hunt.services.quality->setLevel(1);
    if (!hunt.services.render->ready() || !bench::openHunt(world, hunt.services, map, 1, 30)) {
        std::printf("the hunt at map %d level 1 could not be opened\n", map);
        return 1;
    }
    const engine::RenderSystemStats& s = hunt.services.render->stats();
    std::printf("map %d, quality %d: %d draw items, %d draw calls (%d copies instanced), %zu triangles in camera passes, "
                "%d shadow casters, %d culled by distance, %d by frustum\n",
                map, s.quality, s.drawItems, s.renderer.drawCalls, s.renderer.instances, s.renderer.triangles,
                s.renderer.shadowCasters,
                s.renderer.culledByDistance, s.renderer.culledByFrustum);

    const std::string what = "hunt frame, map " + std::to_string(map) + ", quality 1 / clear-and-present";
    bench::RatioLines reporter(bench::consoleOptions(),
                               {{what, "BM_HuntFrame/min_time:1.000", "BM_ClearAndSwap/min_time:1.000", 6.0}});
    const int status = bench::runInterleaved(argc, argv, 3, reporter);

    game::shutDownWorld(hunt.services);
    hunt.world.reset();
    hunt.window.close();
    return status;
}
