// Frames around a scene load: the game from its splash to the main menu, as
// a player starts it (1280x720 offscreen, sound on OpenAL Soft's null device,
// the splash loading the menu when its two seconds are up), every frame timed
// from the start of its step to the end of its drawing (the GPU finished).
// Reports, against the menu's own median frame:
//   - the longest frame from the load's request until 30 frames after the
//     menu is active (goal <= 2x),
//   - the first frame after the load against the median of the next 120
//     (goal <= 1.5x).
// With "hunt", the same around the load of "Gameplay" at map 1 level 1 the
// way a player gets there: from the level selection screen (opened at once
// after the splash's second frame, and left to settle for a second), behind
// its loading bar, against the level's own median frame.
// With "hunt-at-once", Gameplay is opened at once instead, as --play opens it
// (after the splash's second frame): that frame does the whole load, so it
// is long by design; it shows what the load costs in all.
// The same longest-frame ratio is also given on the calling thread's own
// processor clock: the loading work is done there, and that clock hardly
// moves with other programs sharing the machine, when the wall clock does.
// A stall shows as one huge frame; several runs' medians are what count.
// LOAD_STALL_FRAMES=1 prints each run's frames around the load (up to the
// last one the longest is looked for in), each with its start on the
// monotonic clock, which `perf record -k CLOCK_MONOTONIC` stamps samples
// with: `perf report --time START,END` then shows what a long frame held;
// a frame that drew the still shadow layer says so (whole, or a part), and
// so does one that made a shader program.
//   SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./load_stall_bench [runs] [hunt|hunt-at-once]
#include <epoxy/gl.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_setup.h"
#include "engine/app/window.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/shell/game_state.h"
#include "game/shell/scene_names.h"
#include "game/world_setup.h"

namespace {

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct RunResult {
    double worstRatio = 0;  // longest load frame / menu median
    double worstCpuRatio = 0; // the same on the calling thread's processor clock
    double firstRatio = 0;  // first menu frame / median of the next 120
    double worstMs = 0, menuMedianMs = 0;
    int worstFrame = 0; // counted from the activating frame (negative: before it)
    bool ok = false;
};

enum class Load { Menu, Hunt, HuntAtOnce };

RunResult runOnce(engine::Window& window, Load load) {
    const bool hunt = load != Load::Menu;
    const std::string target = hunt ? game::scenes::kGameplay : "MainMenu";
    RunResult out;
    engine::World world;
    game::WorldServices services = game::setUpWorld(world, bench::gameSetup(bench::Sound::NullDevice, window));
    services.prefs->setInt("FIRST_LAUNCH", 1);
    if (!services.scenes->loadScene("Splash")) return out;

    using clock = std::chrono::steady_clock;
    std::vector<double> frames, cpu; // ms: wall, the calling thread's processor time
    std::vector<double> starts;      // s, monotonic clock
    std::vector<const char*> shadow; // what a frame drew of the still shadow layer
    std::vector<bool> shader;        // whether a frame made a shader program a step at a time
    int loadStart = -1, menuActive = -1, requested = -1;
    for (int f = 0; f < 2000; ++f) {
        const auto t0 = clock::now();
        const double c0 = threadMs();
        timespec mono{};
        clock_gettime(CLOCK_MONOTONIC, &mono);
        starts.push_back(static_cast<double>(mono.tv_sec) + static_cast<double>(mono.tv_nsec) * 1e-9);
        if (hunt && f == 2) {
            game::state::LevelsManager::currentMap = 1;
            game::state::LevelsManager::currentLevel = 1;
            game::state::StoreManager::selectedGunNumber = 1;
            if (load == Load::HuntAtOnce) {
                if (!services.scenes->loadScene(target)) break;
                requested = f;
            } else if (!services.scenes->loadScene(game::scenes::kLevelSelection)) {
                break;
            }
        }
        if (load == Load::Hunt && f == 62) { // the level's button, a second after the screen came up
            if (services.scenes->loadSceneAsync(target)->failed()) break;
            requested = f;
        }
        const auto* before = world.service<engine::RenderSystem>();
        const int shaderSteps = before ? before->stats().shaderSteps : 0;
        world.step(1.0f / 60.0f);
        (void)engine::render::readScreen(glm::ivec2(1, 1)); // the GPU's part of the frame too
        window.swap();
        frames.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        cpu.push_back(threadMs() - c0);
        const auto* rs = world.service<engine::RenderSystem>();
        const engine::render::RenderStats none{};
        const engine::render::RenderStats& drawn = rs ? rs->stats().renderer : none;
        shadow.push_back(drawn.shadowMapRedrawn ? ", the still shadow layer whole"
                         : drawn.shadowMapPartsDrawn ? ", a part of a still shadow layer" : "");
        shader.push_back(rs && rs->stats().shaderSteps > shaderSteps);
        const bool onMenu = world.activeScene() && world.activeScene()->name() == target;
        if (loadStart < 0 && (!hunt || requested >= 0) && (services.scenes->loading() || onMenu)) loadStart = f;
        if (menuActive < 0 && onMenu) menuActive = f;
        if (menuActive >= 0 && f >= menuActive + 240) break;
    }
    game::shutDownWorld(services);
    if (loadStart < 0 || menuActive < 0 || static_cast<int>(frames.size()) < menuActive + 240) return out;
    // The menu's own median: its frames well after the load.
    const std::vector<double> settled(frames.begin() + menuActive + 120, frames.begin() + menuActive + 240);
    out.menuMedianMs = median(settled);
    // The frame that activates the scene counts as part of the load; the
    // first frame after it is the next one.
    for (int f = loadStart; f <= menuActive + 30; ++f)
        if (frames[static_cast<size_t>(f)] > out.worstMs) {
            out.worstMs = frames[static_cast<size_t>(f)];
            out.worstFrame = f - menuActive;
        }
    out.worstRatio = out.worstMs / out.menuMedianMs;
    const double cpuMedian = median(std::vector<double>(cpu.begin() + menuActive + 120, cpu.begin() + menuActive + 240));
    for (int f = loadStart; f <= menuActive + 30; ++f)
        out.worstCpuRatio = std::max(out.worstCpuRatio, cpu[static_cast<size_t>(f)] / cpuMedian);
    const std::vector<double> next(frames.begin() + menuActive + 2, frames.begin() + menuActive + 122);
    out.firstRatio = frames[static_cast<size_t>(menuActive + 1)] / median(next);
    if (std::getenv("LOAD_STALL_FRAMES")) // which frames around the load are long
        for (int f = std::max(loadStart - 2, 0); f <= menuActive + 30; ++f)
            std::printf("  frame %d%s: %.1f ms (%.1f ms on the calling thread), from %.6f s%s%s\n", f,
                        f == menuActive ? " (the scene becomes active)" : "", frames[static_cast<size_t>(f)],
                        cpu[static_cast<size_t>(f)], starts[static_cast<size_t>(f)], shadow[static_cast<size_t>(f)],
                        shader[static_cast<size_t>(f)] ? ", a shader program" : "");
    out.ok = true;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    engine::setLogToStdout(false);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string mode = argc > 2 ? argv[2] : "";
    const Load load = mode == "hunt" ? Load::Hunt : mode == "hunt-at-once" ? Load::HuntAtOnce : Load::Menu;
    const bool hunt = load != Load::Menu;
    const char* what = hunt ? "the hunt's" : "the menu's";
    engine::Window window;
    if (!window.open(engine::WindowOptions::offscreenOf({1280, 720}, "load stall bench"))) return 1;
    std::vector<double> worst, first, worstCpu;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = runOnce(window, load);
        if (!r.ok) {
            std::printf("run %d: %s scene never became active\n", i + 1, what);
            return 1;
        }
        std::printf("run %d: longest load frame %.1f ms (%d from the activating one) = %.2fx %s median %.1f ms; "
                    "first frame after = %.2fx; on the calling thread's clock the longest = %.2fx\n",
                    i + 1, r.worstMs, r.worstFrame, r.worstRatio, what, r.menuMedianMs, r.firstRatio,
                    r.worstCpuRatio);
        worst.push_back(r.worstRatio);
        worstCpu.push_back(r.worstCpuRatio);
        first.push_back(r.firstRatio);
    }
    if (load == Load::HuntAtOnce) {
        std::printf("ratio: longest frame of the hunt's load at once / its median frame = %.2fx\n", median(worst));
        std::printf("ratio: first hunt frame after \"Gameplay\" opens at once / median of the next 120 = %.2fx "
                    "(goal <= 1.5x)\n",
                    median(first));
    } else if (hunt) {
        std::printf("ratio: longest frame of the hunt's load / its median frame = %.2fx (goal <= 2x)\n", median(worst));
        std::printf("ratio: first hunt frame after \"Gameplay\" loads / median of the next 120 = %.2fx (goal <= 1.5x)\n",
                    median(first));
    } else {
        std::printf("ratio: longest frame of the menu's load / its median frame = %.2fx (goal <= 2x)\n", median(worst));
        std::printf("ratio: first frame after the load / median of the next 120 = %.2fx (goal <= 1.5x)\n", median(first));
    }
    std::printf("ratio: longest frame of %s load / its median frame, on the calling thread's clock = %.2fx\n", what,
                median(worstCpu));
    window.close();
    return 0;
}
