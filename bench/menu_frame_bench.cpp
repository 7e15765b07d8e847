// A frame of the main menu (lake at dusk behind the panels) against a frame
// that only clears and presents, in the same process and window, 1280x720
// offscreen at quality level 1 (the game's default).
//   SDL_VIDEODRIVER=offscreen ./menu_frame_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <memory>

#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/app/window.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/gl/ui_gl_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/register_game.h"

namespace {

struct Menu {
    engine::Window window;
    std::unique_ptr<engine::World> world;
    engine::UiSystem* ui = nullptr;
    engine::RenderSystem* render = nullptr;
};
Menu* g_menu = nullptr;

// Waits until GL has drawn the frame, so the time is the frame's and not just its submission.
void finish() { (void)engine::render::readScreen(glm::ivec2(1, 1)); }

void BM_ClearAndSwap(benchmark::State& state) {
    for (auto _ : state) {
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        finish();
        g_menu->window.swap();
    }
}
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_MenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        g_menu->world->step(1.0f / 60.0f);
        finish();
        g_menu->window.swap();
    }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    Menu menu;
    g_menu = &menu;
    engine::WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.fullscreen = false;
    wo.offscreen = true;
    wo.vsync = false;
    if (!menu.window.open(wo)) return 1;
    menu.world = std::make_unique<engine::World>();
    engine::World& world = *menu.world;
    auto& prefs = world.provide(std::make_shared<engine::PrefsStore>(engine::PrefsStore::inMemory()));
    prefs.setInt("FIRST_LAUNCH", 1);
    world.provide(std::make_shared<engine::Screen>()).setActualSize(1280, 720);
    world.provide(std::make_shared<engine::QualitySettings>());
    engine::installInput(world);
    engine::UiOptions ui;
    ui.contentDir = REEDWATER_CONTENT_DIR;
    ui.screenSize = [] { return glm::vec2(1280, 720); };
    menu.ui = &engine::UiSystem::install(world, ui);
    menu.ui->attachRenderer(engine::makeGlUiRenderer());
    game::registerGameComponents(world.types());
    engine::SceneManager& scenes = engine::SceneManager::install(world, REEDWATER_CONTENT_DIR);
    engine::RenderSystemOptions ro;
    ro.contentDir = REEDWATER_CONTENT_DIR;
    ro.drawableSize = [&menu] { return menu.window.drawableSize(); };
    menu.render = &engine::RenderSystem::install(world, ro);
    if (!menu.render->ready() || !scenes.loadScene("MainMenu")) return 1;
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f); // models built, shaders warm

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    menu.ui->detachRenderer();
    menu.render->shutdown();
    menu.world.reset();
    menu.window.close();
    return 0;
}
