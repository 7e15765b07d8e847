// Renders the pictures the store and the level screen show, from the
// repository's own models and maps, into content/ui/ where the game loads
// them as sprites:
//   gun_1.png ... gun_5.png   512x256, each gun's model on a transparent background
//   map_1.png ... map_3.png   640x360, each map's first level seen from the map's
//                             picture viewpoint in the "Gameplay" scene itself
//                             (map_picture.h)
//
// It is built with the tools (REEDWATER_TOOLS) and run by hand, never by the
// build. The pictures are committed; after changing a gun model, a map (its
// generator content/tools/make_gameplay.py, so content/scenes/Gameplay.json)
// or the way the game draws, re-render them from the repository's root with
//
//   bash scripts/build.sh release render_store_pictures
//   SDL_VIDEODRIVER=offscreen build/game/progression/tools/render_store_pictures
//
// (options: [--content DIR] [--out DIR], the output defaulting to <content>/ui),
// look at what it wrote and commit it.
#include <cstdio>
#include <string>

#include "engine/app/window.h"
#include "engine/log/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "gun_picture.h"
#include "map_picture.h"

namespace {

constexpr int kGunCount = 5;
constexpr int kGunWidth = 512, kGunHeight = 256;
constexpr int kMapCount = 3;
constexpr int kMapWidth = 640, kMapHeight = 360;

bool save(const engine::render::Image& image, const std::string& path) {
    if (image.empty()) return false;
    if (!engine::render::writePng(path, image)) return false;
    engine::logLine("wrote " + path);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string contentDir = REEDWATER_CONTENT_DIR;
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--content" || a == "--out") && i + 1 < argc) {
            (a == "--content" ? contentDir : outDir) = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--content DIR] [--out DIR]   (DIR of --out defaults to <content>/ui)\n",
                         argv[0]);
            return 2;
        }
    }
    if (outDir.empty()) outDir = contentDir + "/ui";

    engine::Window window;
    if (!window.open(engine::WindowOptions::offscreenOf({64, 64}, "Store pictures"))) return 1;
    int status = 0;
    {
        engine::render::Renderer renderer;
        if (!renderer.init()) return 1;
        renderer.setQuality(5);
        for (int n = 1; n <= kGunCount; ++n) {
            const std::string name = "gun_" + std::to_string(n);
            if (!save(store_pictures::renderGunPicture(renderer, contentDir + "/models/" + name + ".json", kGunWidth,
                                                       kGunHeight),
                      outDir + "/" + name + ".png"))
                status = 1;
        }
    }
    // Each map in a world of its own, drawn with that world's renderer.
    for (int m = 1; m <= kMapCount; ++m) {
        const std::string path = outDir + "/map_" + std::to_string(m) + ".png";
        if (!save(store_pictures::renderMapPicture(contentDir, m, kMapWidth, kMapHeight), path)) status = 1;
    }
    window.close();
    return status;
}
