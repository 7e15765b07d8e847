// A rendered hunt frame (level 1 of a map, the player at the level's start,
// ducks swimming, the HUD over it) against a frame that only clears and
// presents, in the same process and window, 1280x720 offscreen, at quality 1
// (the default); interleaved repetitions, ratio lines at the end
// (bench/ratio_report.h). Before the timing it prints what the renderer drew
// in one frame (draw calls, triangles), the figures the frame is budgeted by.
// A third benchmark draws the same frame with the screen's pass handed to the
// software rasteriser in one scene (Renderer::setTrianglesPerScene(0)), so the
// gain of handing it over in parts is a ratio of the same run.
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./hunt_frame_bench [MAP] [benchmark flags]
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/clear_and_present.h"
#include "bench/rendered_hunt.h"
#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/app/quality_settings.h"
#include "engine/app/window.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/renderer.h"
#include "engine/render/scene/render_system.h"

namespace {

bench::RenderedHunt* g_hunt = nullptr;

void BM_ClearAndSwap(benchmark::State& state) { bench::clearAndPresent(state, g_hunt->window); }
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HuntFrame(benchmark::State& state) {
    for (auto _ : state) g_hunt->frame();
}
BENCHMARK(BM_HuntFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_HuntFrameOneScene(benchmark::State& state) {
    engine::render::Renderer& renderer = g_hunt->services.render->renderer();
    const std::size_t parts = renderer.trianglesPerScene();
    renderer.setTrianglesPerScene(0);
    for (auto _ : state) g_hunt->frame();
    renderer.setTrianglesPerScene(parts);
}
BENCHMARK(BM_HuntFrameOneScene)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    const int map = bench::takeMapArgument(argc, argv);
    bench::RenderedHunt hunt;
    g_hunt = &hunt;
    if (!hunt.open("hunt frame bench", map)) return 1;
    const engine::RenderSystemStats& s = hunt.services.render->stats();
    std::printf("map %d, quality %d: %d draw items, %d draw calls (%d copies instanced), %zu triangles in camera passes, "
                "%d shadow casters, %d culled by distance, %d by frustum\n",
                map, s.quality, s.drawItems, s.renderer.drawCalls, s.renderer.instances, s.renderer.triangles,
                s.renderer.shadowCasters,
                s.renderer.culledByDistance, s.renderer.culledByFrustum);

    const std::string what = "hunt frame, map " + std::to_string(map) + ", quality 1 / clear-and-present";
    bench::RatioLines reporter(bench::consoleOptions(),
                               {{what, "BM_HuntFrame/min_time:1.000", "BM_ClearAndSwap/min_time:1.000", 6.0},
                                {"hunt frame, map " + std::to_string(map) + ", screen pass in parts / in one scene",
                                 "BM_HuntFrame/min_time:1.000", "BM_HuntFrameOneScene/min_time:1.000"}});
    const int status = bench::runInterleaved(argc, argv, 3, reporter);

    hunt.close();
    return status;
}
