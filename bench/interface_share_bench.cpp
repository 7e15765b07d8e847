// The interface's share of a frame: the same frame with the user interface
// drawn and with its drawing left out (its layout and draw lists still built,
// nothing sent to GL), taking turns in one process and window, 1280x720
// offscreen at quality 1. Either the hunt (level 1 of a map, its HUD) or the
// main menu. Before the timing it prints what the interface asked of GL in one
// frame: draw calls, texture switches, triangles and pixels covered.
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./interface_share_bench [MAP | menu] [benchmark flags]
// The processor-time ratio is the calling thread's (Google Benchmark's CPU
// column); single-threaded (LP_NUM_THREADS=0) the rasterising is done there
// too, so that ratio is then the whole interface's work.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/clear_and_present.h"
#include "bench/game_setup.h"
#include "bench/interleaved_main.h"
#include "bench/ratio_report.h"
#include "bench/rendered_hunt.h"
#include "engine/app/quality_settings.h"
#include "engine/app/window.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/gl/ui_gl_renderer.h"
#include "engine/ui/ui_draw_stats.h"
#include "engine/ui/ui_system.h"

namespace {

// The game's GL renderer, with its drawing switched off while `drawn` is false.
class Switchable : public engine::UiRenderer {
public:
    explicit Switchable(std::unique_ptr<engine::UiRenderer> inner) : inner_(std::move(inner)) {}
    bool init() override { return inner_->init(); }
    void shutdown() override { inner_->shutdown(); }
    void newFrame() override { inner_->newFrame(); }
    engine::UiTexture texture(const engine::Sprite& s, bool repeats) override { return inner_->texture(s, repeats); }
    void render(ImDrawData* data) override {
        if (drawn) inner_->render(data);
    }
    bool drawn = true;

private:
    std::unique_ptr<engine::UiRenderer> inner_;
};

struct Scene {
    bench::RenderedHunt hunt; // its window is also the menu's
    engine::UiSystem* ui = nullptr;
    Switchable* renderer = nullptr;
};
Scene* g_scene = nullptr;

void frames(benchmark::State& state, bool drawn) {
    g_scene->renderer->drawn = drawn;
    for (int i = 0; i < 3; ++i) g_scene->hunt.frame();
    for (auto _ : state) g_scene->hunt.frame();
    g_scene->renderer->drawn = true;
}
void BM_WithInterface(benchmark::State& state) { frames(state, true); }
void BM_InterfaceLeftOut(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_WithInterface)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_InterfaceLeftOut)->Unit(benchmark::kMillisecond)->MinTime(1.0);

bool openMenu(bench::RenderedHunt& h) {
    if (!h.window.open(engine::WindowOptions::offscreenOf({1280, 720}, "interface share bench"))) return false;
    h.world = std::make_unique<engine::World>();
    h.services = game::setUpWorld(*h.world, bench::gameSetup(bench::Sound::Off, h.window));
    h.opened = true;
    h.services.prefs->setInt("FIRST_LAUNCH", 1);
    h.services.quality->setLevel(1);
    if (!h.services.render->ready() || !h.services.scenes->loadScene("MainMenu")) return false;
    for (int i = 0; i < 30; ++i) h.world->step(1.0f / 60.0f);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    const bool menu = argc > 1 && std::strcmp(argv[1], "menu") == 0;
    if (menu) {
        for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    const int map = menu ? 0 : bench::takeMapArgument(argc, argv);
    Scene scene;
    g_scene = &scene;
    if (!(menu ? openMenu(scene.hunt) : scene.hunt.open("interface share bench", map))) {
        std::printf("the %s could not be opened\n", menu ? "main menu" : "hunt");
        return 1;
    }
    scene.ui = scene.hunt.world->service<engine::UiSystem>();
    auto renderer = std::make_unique<Switchable>(engine::makeGlUiRenderer());
    scene.renderer = renderer.get();
    if (!scene.ui || !scene.ui->attachRenderer(std::move(renderer))) return 1;
    for (int i = 0; i < 5; ++i) scene.hunt.frame(); // the pictures uploaded again
    const engine::UiDrawStats s = engine::measureUiDraw(scene.ui->lastDrawData());
    const std::string what = menu ? std::string("main menu") : "hunt, map " + std::to_string(map);
    std::printf("%s: the interface draws %d draw calls, %d texture switches, %d triangles, %.0f pixels covered "
                "(%.2f screens)\n",
                what.c_str(), s.drawCalls, s.textureSwitches, s.triangles, s.pixelsCovered,
                s.pixelsCovered / (1280.0 * 720.0));

    using Clock = bench::Ratio::Clock;
    bench::RatioLines reporter(
        bench::consoleOptions(),
        {{what + " frame with its interface / without, wall", "BM_WithInterface/min_time:1.000",
          "BM_InterfaceLeftOut/min_time:1.000", 0.0},
         {what + " frame with its interface / without, processor time", "BM_WithInterface/min_time:1.000",
          "BM_InterfaceLeftOut/min_time:1.000", 0.0, Clock::Processor}});
    const int status = bench::runInterleaved(argc, argv, 3, reporter);
    scene.hunt.close();
    return status;
}
