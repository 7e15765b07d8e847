// Renders the main menu as the game shows it (the 3D backdrop, and the panels
// on top unless --no-panels) to a PNG, offscreen, and prints what a frame
// costs. For looking at the backdrop while working on it.
//
//   SDL_VIDEODRIVER=offscreen render_menu_backdrop menu.png --width 1280 --height 720 --quality 1
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/quality_settings.h"
#include "engine/app/window.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/capture.h"
#include "engine/render/scene/render_system.h"
#include "engine/scene/scene_manager.h"
#include "game/world_setup.h"
#include "game/shell/menu_manager.h"

namespace {

struct Options {
    std::string output = "menu.png";
    std::string contentDir = REEDWATER_CONTENT_DIR;
    int width = 1280, height = 720, quality = 1;
    float seconds = 2.5f; // of menu time before the picture
    int timedFrames = 60;
    bool panels = true;
    bool settings = false; // open the settings panel, as its button does
};

// Later options override earlier ones, and a bad one stops the parse with the usage text, which
// main turns into exit code 2. For example, "--width 800 shot.png" sets width to 800 and output to
// shot.png, as a word without a leading dash is the output path.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Reads the value after the current option and advances the loop's own i, so the value is
        // not then parsed as an option. The whole word must be a number from 0 to 16384: "12x"
        // leaves end on the x and fails, and a failure leaves out untouched.
        auto number = [&](int& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < 0 || v > 16384) return false;
            out = static_cast<int>(v);
            return true;
        };
        bool ok = true;
        // The value passes through an int, so the command line takes whole seconds only; the 2.5
        // default is reachable just by leaving the option out.
        int seconds = 0;
        if (a == "--width") ok = number(o.width);
        else if (a == "--height") ok = number(o.height);
        else if (a == "--quality") ok = number(o.quality);
        else if (a == "--timed-frames") ok = number(o.timedFrames);
        else if (a == "--seconds") {
            ok = number(seconds);
            o.seconds = static_cast<float>(seconds);
        } else if (a == "--content" && i + 1 < argc) o.contentDir = argv[++i];
        else if (a == "--no-panels") o.panels = false;
        else if (a == "--settings") o.settings = true;
        else if (!a.empty() && a[0] != '-') o.output = a;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: %s [out.png] [--width W] [--height H] [--quality 0-5] [--seconds S] "
                         "[--timed-frames N] [--no-panels] [--settings] [--content DIR]\n",
                         argv[0]);
            return false;
        }
    }
    // number() lets 0 through because no timed frames and no menu time are valid choices, so an
    // empty picture size has to be turned away here.
    return o.width > 0 && o.height > 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return 2;
    engine::Window window;
    if (!window.open(engine::WindowOptions::offscreenOf({o.width, o.height}, "menu backdrop"))) return 1;
    // Everything after this, the picture and the printed report included, uses the size the window
    // really gave, which need not be the one asked for.
    const glm::ivec2 size = window.drawableSize();
    // Once this becomes 1, the frame steps, the screenshot and the timing are skipped, but control
    // still reaches shutDownWorld() and window.close().
    int status = 0;
    {
        // The inner block destroys the world before window.close() runs, while the window's
        // context is still there.
        engine::World world;
        game::WorldSetup setup;
        setup.engine.contentDir = o.contentDir;
        setup.engine.screenSize = size;
        setup.engine.audio = false;
        // Holds a reference to window, which is valid for the world's whole life because window is
        // declared outside this block.
        setup.engine.drawableSize = [&window] { return window.drawableSize(); };
        setup.engine.drawUi = o.panels;
        game::WorldServices services = game::setUpWorld(world, std::move(setup));
        // Not a first start (no prize panel over the picture), with coins to show.
        if (!services.prefs->setInt("FIRST_LAUNCH", 1) || !services.prefs->setInt("COINS", 250)) status = 1;
        engine::QualitySettings& quality = *services.quality;
        engine::SceneManager& scenes = *services.scenes;
        engine::RenderSystem& render = *services.render;
        if (!render.ready() || !scenes.loadScene("MainMenu")) status = 1;
        const float dt = 1.0f / 60.0f;
        // The span takes in the one-pixel read as well as the step, so firstMs counts the drawing
        // too and compares with the timed frames below.
        const auto first = std::chrono::steady_clock::now();
        if (status == 0) world.step(dt); // the scene activates and its models load: the dearest frame
        (void)engine::render::readScreen(glm::ivec2(1, 1));
        const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
        // After the menu's start-up, which applies the stored quality.
        quality.setLevel(o.quality);
        // Clicked after the first step, when the scene has activated, and before the loop, so the
        // panel has frames to open in before the picture.
        if (auto* menu = world.findObjectOfType<game::MenuManager>(); menu && o.settings) menu->OnSettingsBtnClick();
        // Starts at dt because the first step has already used one frame: --seconds 1 makes about
        // 59 steps here and 60 in all, and --seconds 0 makes none here.
        for (float t = dt; status == 0 && t < o.seconds; t += dt) world.step(dt);
        if (status == 0 && !engine::render::saveScreenshot(o.output, size)) status = 1;

        std::vector<double> ms;
        for (int i = 0; status == 0 && i < o.timedFrames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            world.step(dt);
            (void)engine::render::readScreen(glm::ivec2(1, 1)); // waits for the frame to finish
            // Taken before swap(), so time spent presenting the frame is not counted.
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            window.swap();
        }
        // Empty after a failure or with --timed-frames 0; the check then avoids a division by zero
        // and prints no report. Frames of 4, 6 and 11 ms would print 7.0 with a worst of 11.0.
        if (!ms.empty()) {
            double sum = 0, worst = 0;
            for (double v : ms) {
                sum += v;
                worst = std::max(worst, v);
            }
            const engine::RenderSystemStats& st = render.stats();
            std::printf("%dx%d quality %d%s: %.1f ms per frame (worst %.1f) over %zu frames, the first %.1f ms; "
                        "%zu triangles, %d draws, %d shadow casters, %d outside the view -> %s\n",
                        size.x, size.y, o.quality, o.panels ? " with panels" : "", sum / static_cast<double>(ms.size()),
                        worst, ms.size(), firstMs, st.renderer.triangles, st.renderer.drawCalls, st.renderer.shadowCasters,
                        st.renderer.culledByFrustum, o.output.c_str());
        }
        // Runs on the failure paths too, and has to come before the block ends and takes the world
        // away.
        game::shutDownWorld(services);
    }
    window.close();
    return status;
}
