// What the water's mirror costs a hunt frame: the same rendered frame (level 1
// of a map, the player at the level's start, 1280x720 offscreen, quality 1)
// with the mirror reflection on and off, taking turns in the same process and
// window; ratio lines at the end (bench/ratio_report.h). Off, the reflection
// camera rests and the water draws without the reflection lookup, as the water
// panel's switch leaves it. Before the timing it prints the triangles each
// way: the mirror pass's own are the difference, against the main pass's
// (in a frame that draws it, and per frame over two: quality 1 draws the
// mirror every second frame).
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./mirror_pass_bench [MAP] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/rendered_hunt.h"
#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "engine/app/quality_settings.h"
#include "engine/app/window.h"
#include "engine/log/log.h"
#include "engine/render/scene/mirror_reflection.h"
#include "engine/render/scene/render_system.h"

namespace {

struct Hunt : bench::RenderedHunt {
    engine::MirrorReflection* mirror = nullptr;
    // The switch takes effect in the frame's late update; two frames settle it.
    void setMirror(bool on) {
        mirror->enableMirrorReflection = on;
        frame();
        frame();
    }
};
Hunt* g_hunt = nullptr;

void run(benchmark::State& state, bool mirrorOn) {
    g_hunt->setMirror(mirrorOn);
    for (auto _ : state) g_hunt->frame();
}
void BM_HuntFrameMirrorOn(benchmark::State& state) { run(state, true); }
void BM_HuntFrameMirrorOff(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_HuntFrameMirrorOn)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_HuntFrameMirrorOff)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    const int map = bench::takeMapArgument(argc, argv);
    Hunt hunt;
    g_hunt = &hunt;
    if (!hunt.open("mirror pass bench", map)) return 1;
    engine::World& world = *hunt.world;
    for (engine::MirrorReflection* m : world.findObjectsOfType<engine::MirrorReflection>())
        if (m->isActiveAndEnabled()) hunt.mirror = m;
    if (!hunt.mirror) {
        std::printf("map %d has no water mirror\n", map);
        return 1;
    }

    // Two frames each way: at quality 1 the mirror is drawn every second frame.
    const engine::RenderSystemStats& s = hunt.services.render->stats();
    struct Two {
        std::size_t most = 0, sum = 0;
        int cameras = 0, calls = 0; // of the frame with the most triangles
    };
    auto twoFrames = [&] {
        Two t;
        for (int i = 0; i < 2; ++i) {
            hunt.frame();
            t.sum += s.renderer.triangles;
            if (s.renderer.triangles >= t.most) {
                t.most = s.renderer.triangles;
                t.cameras = s.renderer.cameras;
                t.calls = s.renderer.drawCalls;
            }
        }
        return t;
    };
    hunt.setMirror(true);
    const Two on = twoFrames();
    hunt.setMirror(false);
    const Two off = twoFrames();
    const std::size_t withMirror = on.most, mainPass = off.most;
    const std::size_t mirrorPass = withMirror > mainPass ? withMirror - mainPass : 0;
    const double perFrame = on.sum > off.sum ? static_cast<double>(on.sum - off.sum) / 2.0 : 0.0;
    std::printf("map %d, quality 1: mirror on %d cameras, %d draw calls, %zu triangles; off %d cameras, %d draw calls, "
                "%zu triangles; the mirror pass draws %zu (%.0f a frame over two frames)\n",
                map, on.cameras, on.calls, withMirror, off.cameras, off.calls, mainPass, mirrorPass, perFrame);
    if (mainPass > 0)
        std::printf("ratio: mirror pass triangles, map %d / main pass's = %.3fx (goal <= 0.5x)\n", map,
                    static_cast<double>(mirrorPass) / static_cast<double>(mainPass));

    const std::string what = "hunt frame, map " + std::to_string(map) + ", quality 1, mirror on / off";
    bench::RatioLines reporter(bench::consoleOptions(), {{what, "BM_HuntFrameMirrorOn/min_time:1.000/real_time",
                                                          "BM_HuntFrameMirrorOff/min_time:1.000/real_time", 1.4}});
    const int status = bench::runInterleaved(argc, argv, 7, reporter);

    hunt.close();
    return status;
}
