// A frame of the main menu (lake at dusk behind the panels) against a frame
// that only clears and presents, in the same process and window, 1280x720
// offscreen, at each quality level the game offers (0, 1 the default, and 3);
// interleaved repetitions, ratio lines at the end (bench/ratio_report.h).
//   SDL_VIDEODRIVER=offscreen ./menu_frame_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <memory>

#include "bench/game_setup.h"
#include "bench/clear_and_present.h"
#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/app/quality_settings.h"
#include "engine/app/window.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/world_setup.h"

namespace {

struct Menu {
    engine::Window window;
    std::unique_ptr<engine::World> world;
    game::WorldServices services;
    engine::RenderSystem* render = nullptr;
};
Menu* g_menu = nullptr;

void BM_ClearAndSwap(benchmark::State& state) { bench::clearAndPresent(state, g_menu->window); }
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MenuFrame(benchmark::State& state) {
    g_menu->services.quality->setLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i) g_menu->world->step(1.0f / 60.0f); // the level's targets made
    for (auto _ : state) {
        g_menu->world->step(1.0f / 60.0f);
        bench::finishFrame();
        g_menu->window.swap();
    }
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    Menu menu;
    g_menu = &menu;
    if (!menu.window.open(engine::WindowOptions::offscreenOf({1280, 720}, "menu frame bench"))) return 1;
    menu.world = std::make_unique<engine::World>();
    engine::World& world = *menu.world;
    menu.services = game::setUpWorld(world, bench::gameSetup(bench::Sound::Off, menu.window));
    menu.services.prefs->setInt("FIRST_LAUNCH", 1);
    menu.render = menu.services.render;
    engine::SceneManager& scenes = *menu.services.scenes;
    if (!menu.render->ready() || !scenes.loadScene("MainMenu")) return 1;
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f); // models built, shaders warm
    // What the renderer drew in one frame at each level, the figures the frame is budgeted by.
    for (int level : {0, 1, 3}) {
        menu.services.quality->setLevel(level);
        for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
        const engine::RenderSystemStats& s = menu.render->stats();
        std::printf("quality %d: %d draw items, %d draw calls (%d copies instanced), %zu triangles in camera passes, "
                    "%d shadow casters, %d culled by distance, %d by frustum\n",
                    level, s.drawItems, s.renderer.drawCalls, s.renderer.instances, s.renderer.triangles,
                    s.renderer.shadowCasters, s.renderer.culledByDistance, s.renderer.culledByFrustum);
    }

    bench::RatioLines reporter(bench::consoleOptions(),
                               {{"menu frame, quality 0 / clear-and-present", "BM_MenuFrame/0/min_time:1.000",
                                 "BM_ClearAndSwap/min_time:1.000", 6.0},
                                {"menu frame, quality 1 / clear-and-present", "BM_MenuFrame/1/min_time:1.000",
                                 "BM_ClearAndSwap/min_time:1.000", 6.0},
                                {"menu frame, quality 3 / clear-and-present", "BM_MenuFrame/3/min_time:1.000",
                                 "BM_ClearAndSwap/min_time:1.000", 0.0}});
    const int status = bench::runInterleaved(argc, argv, 3, reporter);

    game::shutDownWorld(menu.services);
    menu.world.reset();
    menu.window.close();
    return status;
}
