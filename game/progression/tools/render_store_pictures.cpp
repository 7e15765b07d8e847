// Renders the pictures the store and the level screen show, from the
// repository's own models, into content/ui/ where the game loads them as
// sprites:
//   gun_1.png ... gun_5.png   512x256, each gun's model on a transparent background
//   map_1.png ... map_3.png   640x360, a marsh under each map's sky
//
//   SDL_VIDEODRIVER=offscreen render_store_pictures [--content DIR] [--out DIR]
//
// The pictures are committed; run this again after changing a gun model or a
// map's look below, and commit what it writes.
#include <cstdio>
#include <string>

#include <glm/glm.hpp>

#include "engine/app/window.h"
#include "engine/log/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "gun_picture.h"
#include "marsh_picture.h"

namespace {

using store_pictures::MarshLook;

constexpr int kGunCount = 5;
constexpr int kGunWidth = 512, kGunHeight = 256;
constexpr int kMapWidth = 640, kMapHeight = 360;

glm::vec4 rgb(int r, int g, int b) { return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Map 1, "Willow Fen": a clear spring morning, broadleaf trees, fresh grass.
MarshLook willowFen() {
    MarshLook l;
    l.horizon = rgb(236, 226, 196);
    l.zenith = rgb(92, 150, 214);
    l.below = rgb(80, 90, 70);
    l.sunColour = rgb(255, 248, 220);
    l.sunSize = 1.6f;
    l.sunGlow = 0.5f;
    l.skyExponent = 0.55f;
    l.lightDirection = glm::vec3(-0.45f, -0.55f, 0.7f);
    l.lightColour = glm::vec3(1.0f, 0.96f, 0.86f);
    l.lightIntensity = 1.1f;
    l.ambientSky = rgb(150, 170, 200);
    l.ambientGround = rgb(80, 78, 60);
    l.fogColour = rgb(210, 220, 225);
    l.fogDensity = 0.008f;
    l.deepWater = rgb(22, 48, 58);
    l.pineShare = 0.2f;
    l.grass = rgb(98, 140, 58);
    l.seed = 11;
    l.eye = glm::vec3(2.0f, 1.8f, 27.5f);
    l.target = glm::vec3(-4.0f, 1.2f, 0.0f);
    return l;
}

// Map 2, "Sunset Reeds": low evening sun, a gold and rose sky, mixed trees.
MarshLook sunsetReeds() {
    MarshLook l;
    l.horizon = rgb(250, 158, 97);
    l.zenith = rgb(54, 68, 128);
    l.below = rgb(76, 56, 50);
    l.sunColour = rgb(255, 200, 115);
    l.sunSize = 2.4f;
    l.sunGlow = 0.9f;
    l.skyExponent = 0.45f;
    l.lightDirection = glm::vec3(0.2f, -0.14f, 1.0f); // from the far shore
    l.lightColour = glm::vec3(1.0f, 0.72f, 0.48f);
    l.lightIntensity = 1.15f;
    l.ambientSky = rgb(107, 107, 143);
    l.ambientGround = rgb(64, 51, 43);
    l.fogColour = rgb(219, 153, 117);
    l.fogDensity = 0.012f;
    l.deepWater = rgb(15, 25, 33);
    l.pineShare = 0.5f;
    l.grass = rgb(92, 117, 51);
    l.seed = 7;
    l.eye = glm::vec3(0.0f, 1.7f, 27.0f);
    l.target = glm::vec3(-1.5f, 1.6f, 0.0f);
    l.flyingDuck = true;
    return l;
}

// Map 3, "Misty Moor": a grey, still autumn day, pines in the mist.
MarshLook mistyMoor() {
    MarshLook l;
    l.horizon = rgb(184, 192, 194);
    l.zenith = rgb(98, 112, 128);
    l.below = rgb(70, 72, 68);
    l.sunColour = rgb(230, 232, 225);
    l.sunSize = 0.5f;
    l.sunGlow = 0.15f;
    l.skyExponent = 0.7f;
    l.lightDirection = glm::vec3(0.5f, -0.6f, -0.6f);
    l.lightColour = glm::vec3(0.82f, 0.84f, 0.86f);
    l.lightIntensity = 0.8f;
    l.ambientSky = rgb(150, 158, 168);
    l.ambientGround = rgb(78, 74, 64);
    l.fogColour = rgb(176, 184, 186);
    l.fogDensity = 0.028f;
    l.deepWater = rgb(30, 40, 44);
    l.pineShare = 0.85f;
    l.grass = rgb(112, 110, 64);
    l.seed = 23;
    l.eye = glm::vec3(-3.0f, 1.7f, 27.0f);
    l.target = glm::vec3(3.0f, 1.3f, 0.0f);
    return l;
}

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
        const MarshLook maps[] = {willowFen(), sunsetReeds(), mistyMoor()};
        for (int m = 0; m < 3; ++m) {
            const std::string path = outDir + "/map_" + std::to_string(m + 1) + ".png";
            if (!save(store_pictures::renderMarshPicture(renderer, contentDir, maps[m], kMapWidth, kMapHeight), path))
                status = 1;
        }
    }
    window.close();
    return status;
}
