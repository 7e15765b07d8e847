// Lakeside at dusk: a sample of the renderer on its own (no scene objects).
// Builds a lake basin from a height function, places water, reeds, trees,
// rocks, lily pads and two ducks (plus one flying by), lights it with a low
// sun, shadows and fog, and writes a frame to a PNG.
//
//   SDL_VIDEODRIVER=offscreen render_sample_lakeside out.png --width 1280 --height 720 --quality 3
//
// Reading order: materials(), buildScene(), then main().
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/stable_random.h"
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/render/capture.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

using namespace engine::render;

namespace {

struct Options {
    std::string output = "lakeside.png";
    int width = 1280;
    int height = 720;
    int quality = 3;
    int frames = 3;
    bool offscreen = false;
    bool mirror = true;
    int view = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](int& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || v < 0 || v > 16384) return false;
            out = static_cast<int>(v);
            return true;
        };
        bool ok = true;
        if (a == "--width") ok = next(o.width);
        else if (a == "--height") ok = next(o.height);
        else if (a == "--quality") ok = next(o.quality);
        else if (a == "--frames") ok = next(o.frames);
        else if (a == "--view") ok = next(o.view);
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--no-mirror") o.mirror = false;
        else if (!a.empty() && a[0] != '-') o.output = a;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: %s [out.png] [--width W] [--height H] [--quality 0-5] [--frames N] [--view 0|1|2] [--offscreen] [--no-mirror]\n",
                         argv[0]);
            return false;
        }
    }
    return o.width > 0 && o.height > 0 && o.frames > 0;
}

constexpr float kLakeRadius = 34.0f; // where the ground meets the water (height 0)
constexpr glm::vec3 kWaterScale{260.0f, 1.0f, 260.0f};

// The basin: a shallow shelf for reeds inside the shoreline, deeper water in
// the middle, gently rising grass outside and a ridge behind the far shore.
float groundHeight(float x, float z) {
    const float wobble = 2.0f * std::sin(x * 0.11f) * std::cos(z * 0.09f);
    const float r = std::sqrt(x * x + z * z) + wobble;
    const float t = std::clamp((r - (kLakeRadius - 10.0f)) / 10.0f, 0.0f, 1.0f);
    const float basin = -1.4f + 1.4f * t * t * (3.0f - 2.0f * t);
    const float land = std::max(r - kLakeRadius, 0.0f);
    const float hills = (0.05f * land + 0.5f * std::sin(x * 0.07f + 1.3f) * std::sin(z * 0.05f) * std::min(land * 0.1f, 1.0f));
    const float ridge = std::max(0.0f, -z - 60.0f) * 0.15f;
    return basin + hills + ridge;
}

glm::u8vec4 groundColour(float height, float noise) {
    const glm::vec4 mud(0.2f, 0.19f, 0.13f, 1.0f), sand(0.55f, 0.48f, 0.33f, 1.0f), grass(0.36f, 0.46f, 0.2f, 1.0f),
        darkGrass(0.24f, 0.34f, 0.15f, 1.0f);
    glm::vec4 c;
    if (height < -0.4f) c = mud;
    else if (height < 0.05f) c = glm::mix(mud, sand, (height + 0.4f) / 0.45f);
    else if (height < 0.3f) c = glm::mix(sand, grass, (height - 0.05f) / 0.25f);
    else c = glm::mix(grass, darkGrass, std::clamp((height - 0.3f) / 2.5f, 0.0f, 1.0f));
    c *= 0.8f + 0.4f * noise;
    c.a = 1.0f;
    return toBytes(c);
}

struct Scene {
    MaterialTable materials;
    std::shared_ptr<Material> ground;
    std::vector<std::shared_ptr<Mesh>> terrain;
    std::vector<std::shared_ptr<Model>> models;
    std::vector<DrawItem> items;
    RenderSettings settings;
};

bool materials(Renderer& renderer, Scene& scene) {
    ShaderLibrary& lib = renderer.shaders();
    auto lit = Material::create(lib.find("lit"), "lit");
    auto reed = Material::create(lib.find("lit"), "reed", {CullMode::Off});
    auto leaves = Material::create(lib.find("lit"), "leaves");
    // Water first: it hides the lake bed, which then costs no shading.
    RenderState waterState;
    waterState.queue = -1;
    auto water = Material::create(lib.find("water"), "water", waterState);
    auto sky = Material::create(lib.find("sky"), "dusk sky");
    scene.ground = Material::create(lib.find("lit"), "ground");
    if (!lit || !reed || !leaves || !water || !sky || !scene.ground) return false;
    reed->setFloat("_Sway", 0.015f);
    reed->setFloat("_Wrap", 0.5f);
    leaves->setFloat("_Wrap", 0.35f);
    leaves->setFloat("_Sway", 0.0015f);

    const glm::vec4 horizon(0.98f, 0.62f, 0.38f, 1.0f), zenith(0.2f, 0.27f, 0.5f, 1.0f);
    sky->setColor("_HorizonColor", horizon);
    sky->setColor("_ZenithColor", zenith);
    sky->setColor("_GroundColor", glm::vec4(0.3f, 0.22f, 0.2f, 1.0f));
    sky->setColor("_SunColor", glm::vec4(1.0f, 0.78f, 0.45f, 1.0f));
    sky->setFloat("_SunSize", 2.2f);
    sky->setFloat("_SunGlow", 0.9f);
    sky->setFloat("_Exponent", 0.45f);

    water->setColor("_Color", glm::vec4(0.06f, 0.1f, 0.13f, 1.0f));
    water->setColor("_HorizonColor", glm::vec4(0.95f, 0.6f, 0.4f, 1.0f));
    water->setColor("_ZenithColor", glm::vec4(0.28f, 0.3f, 0.5f, 1.0f));
    water->setFloat("_WaveScale", 0.3f);
    water->setFloat("_WaveStrength", 0.22f);
    water->setFloat("_Specular", 3.0f);

    auto grain = Texture::create(makeNoise(128, 128, 8, 4, 42, glm::vec4(0.82f, 0.82f, 0.82f, 1.0f), glm::vec4(1.0f)),
                                 "ground grain");
    scene.ground->setTexture("_MainTex", grain);
    scene.ground->setFloat("_TexScale", 40.0f);

    scene.materials = {{"lit", lit}, {"reed", reed}, {"leaves", leaves}, {"water", water}};
    scene.settings.skyMaterial = sky;
    return true;
}

std::shared_ptr<Model> loadModel(const std::string& name, const Scene& scene) {
    const std::string path = std::string(REEDWATER_CONTENT_DIR) + "/models/" + name + ".json";
    ModelLoadResult loaded = loadModelFile(path);
    if (!loaded) return nullptr;
    return Model::create(*loaded.model, scene.materials);
}

glm::mat4 place(float x, float y, float z, float yawDegrees, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, glm::vec3(scale));
}

bool buildScene(Scene& scene) {
    // The basin in 4 x 4 chunks, so the parts behind the camera or out of the
    // shadow's reach are culled instead of costing their triangles every pass.
    constexpr int kChunks = 4;
    constexpr float kSize = 260.0f, kChunk = kSize / kChunks;
    for (int cz = 0; cz < kChunks; ++cz)
        for (int cx = 0; cx < kChunks; ++cx) {
            const glm::vec2 centre((static_cast<float>(cx) + 0.5f) * kChunk - kSize * 0.5f,
                                   (static_cast<float>(cz) + 0.5f) * kChunk - kSize * 0.5f);
            MeshData ground = makeTerrain([&](float x, float z) { return groundHeight(x + centre.x, z + centre.y); },
                                          glm::vec2(kChunk), glm::ivec2(22, 22));
            for (Vertex& v : ground.vertices) {
                const glm::vec2 world = glm::vec2(v.position.x, v.position.z) + centre;
                const glm::vec2 uv = world / kSize + 0.5f;
                v.uv = uv;
                v.colour = groundColour(v.position.y, tileableNoise(uv.x, uv.y, 12, 3, 9));
            }
            auto mesh = Mesh::create(ground, "lake basin");
            if (!mesh) return false;
            scene.terrain.push_back(mesh);
            scene.items.push_back({mesh.get(), scene.ground.get(),
                                   glm::translate(glm::mat4(1.0f), glm::vec3(centre.x, 0.0f, centre.y)), 0, true});
        }

    auto water = loadModel("water", scene);
    auto reeds = loadModel("reeds", scene);
    auto pine = loadModel("tree_pine", scene);
    auto broadleaf = loadModel("tree_broadleaf", scene);
    auto duck = loadModel("duck", scene);
    auto flying = loadModel("duck_flying", scene);
    auto pads = loadModel("lily_pads", scene);
    auto rock = loadModel("rock", scene);
    if (!water || !reeds || !pine || !broadleaf || !duck || !flying || !pads || !rock) return false;
    scene.models = {water, reeds, pine, broadleaf, duck, flying, pads, rock};

    // Water on layer 4, where the mirror leaves it out; it receives but casts no shadow.
    water->addDrawItems(scene.items, glm::scale(glm::mat4(1.0f), kWaterScale), 4, false);

    engine::StableRandom rng{7};
    // Trees in a loose ring behind the shore, denser on the far side.
    for (int i = 0; i < 70; ++i) {
        const float a = rng.range(0.0f, 6.2832f);
        const bool far = std::sin(a) < 0.2f; // the half the camera faces
        const float r = rng.range(kLakeRadius + 7.0f, kLakeRadius + (far ? 40.0f : 22.0f));
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        if (z > 30.0f && std::abs(x) < 14.0f) continue; // keep the view from the shore open
        const bool isPine = rng.uniform() < 0.55f;
        (isPine ? pine : broadleaf)
            ->addDrawItems(scene.items, place(x, groundHeight(x, z) - 0.1f, z, rng.range(0, 360), rng.range(0.8f, 1.5f)));
    }
    // Reeds along the waterline, in clumps standing in the shallows.
    for (int i = 0; i < 64; ++i) {
        const float a = rng.range(0.0f, 6.2832f);
        const float r = rng.range(kLakeRadius - 3.5f, kLakeRadius - 0.5f);
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        reeds->addDrawItems(scene.items, place(x, groundHeight(x, z) + 0.05f, z, rng.range(0, 360), rng.range(0.8f, 1.3f)));
    }
    // A reed bed close to the camera frames the picture.
    for (float x : {-4.6f, -3.7f, -2.9f, -5.4f, 3.4f, 4.3f, 5.2f}) {
        const float z = kLakeRadius - 1.5f + rng.range(-0.6f, 0.6f);
        reeds->addDrawItems(scene.items, place(x, groundHeight(x, z), z, rng.range(0, 360), rng.range(1.0f, 1.3f)));
    }
    for (int i = 0; i < 9; ++i) {
        const float a = rng.range(0.0f, 6.2832f), r = rng.range(10.0f, kLakeRadius - 8.0f);
        pads->addDrawItems(scene.items, place(std::cos(a) * r, 0.0f, std::sin(a) * r, rng.range(0, 360), 1.0f), 0, false);
    }
    for (int i = 0; i < 14; ++i) {
        const float a = rng.range(0.0f, 6.2832f), r = rng.range(kLakeRadius - 3.0f, kLakeRadius + 3.0f);
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        if (z > kLakeRadius - 8.0f && std::abs(x) < 9.0f) continue; // not in the camera's face
        rock->addDrawItems(scene.items, place(x, groundHeight(x, z) - 0.1f, z, rng.range(0, 360), rng.range(0.7f, 1.8f)));
    }
    // Two ducks swimming towards the camera's left, one flying across the sunset.
    duck->addDrawItems(scene.items, place(-1.4f, -0.02f, 27.0f, 35.0f, 1.0f));
    duck->addDrawItems(scene.items, place(0.9f, -0.02f, 25.2f, 70.0f, 1.0f));
    glm::mat4 f = place(-4.0f, 6.0f, 12.0f, 280.0f, 1.0f);
    f = glm::rotate(f, glm::radians(12.0f), glm::vec3(0, 0, 1)); // banking, its left wing (-X) low
    flying->addDrawItems(scene.items, f, 0, true);
    return true;
}

void lightAndFog(RenderSettings& s) {
    s.light.direction = glm::normalize(glm::vec3(0.25f, -0.16f, 1.0f)); // low sun over the far shore
    s.light.color = glm::vec3(1.0f, 0.72f, 0.48f);
    s.light.intensity = 1.15f;
    s.light.shadowStrength = 0.75f;
    s.ambientSky = glm::vec4(0.42f, 0.42f, 0.56f, 1.0f);
    s.ambientGround = glm::vec4(0.25f, 0.2f, 0.17f, 1.0f);
    s.fog.mode = FogMode::ExponentialSquared;
    s.fog.color = glm::vec4(0.86f, 0.6f, 0.46f, 1.0f);
    s.fog.density = 0.011f;
    s.fog.start = 8.0f;
}

// A planar reflection of everything but the water (layer 4) in the plane
// y = 0: the viewing camera mirrored, with an oblique near plane so nothing
// under the surface shows, drawn into a texture the water material samples.
void updateReflection(const Camera& viewer, float aspect, Camera& reflection, Material& water,
                      const std::shared_ptr<RenderTexture>& texture) {
    const glm::vec3 point(0.0f), normal(0.0f, 1.0f, 0.0f);
    const float clipOffset = 0.05f;
    const glm::mat4 mirror = reflectionMatrix(glm::vec4(normal, -glm::dot(normal, point) - clipOffset));
    const glm::mat4 view = viewer.viewMatrix() * mirror;
    reflection.viewOverride = view;
    reflection.fieldOfView = viewer.fieldOfView;
    reflection.nearClip = viewer.nearClip;
    reflection.farClip = viewer.farClip;
    reflection.aspectOverride = aspect;
    reflection.projectionOverride =
        obliqueProjection(viewer.projectionMatrix(aspect), cameraSpacePlane(view, point, normal, 1.0f, clipOffset));
    reflection.cullingMask = kAllLayers & ~layerBit(4);
    reflection.invertCulling = true;
    reflection.depth = viewer.depth - 1.0f;
    reflection.target = texture;
    reflection.clearFlags = ClearFlags::Sky;

    const glm::mat4 toTexture = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    water.setTexture("_ReflectionTex", texture->colour());
    // The water is scaled by kWaterScale; the shader's lookup point carries that scale.
    water.setMatrix("_ProjMatrix", toTexture * viewer.projectionMatrix(aspect) * viewer.viewMatrix() *
                                       glm::scale(glm::mat4(1.0f), 1.0f / kWaterScale));
    water.shader().setMaximumLod(200);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;
    engine::Window window;
    engine::WindowOptions wo;
    wo.title = "Lakeside";
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = false;
    wo.offscreen = options.offscreen;
    if (!window.open(wo)) return 1;
    engine::logLine("lakeside: " + window.glRenderer() + ", " + window.glVersion() +
                    (window.isOffscreen() ? " (offscreen)" : ""));
    int status = 0;
    {
        Renderer renderer;
        if (!renderer.init()) return 1;
        renderer.setQuality(options.quality);
        Scene scene;
        if (!materials(renderer, scene) || !buildScene(scene)) return 1;
        lightAndFog(scene.settings);

        Camera camera;
        // View 0 looks across the lake into the sunset; view 1 stands on the west
        // shore with the sun to the left; view 2 is a close look at the ducks.
        if (options.view == 1)
            lookAt(camera, glm::vec3(-kLakeRadius - 2.0f, 2.2f, 8.0f), glm::vec3(0.0f, 0.5f, 22.0f));
        else if (options.view == 2)
            lookAt(camera, glm::vec3(-2.2f, 0.6f, 28.6f), glm::vec3(-0.3f, 0.1f, 26.0f));
        else
            lookAt(camera, glm::vec3(0.0f, 1.75f, kLakeRadius + 1.5f), glm::vec3(-2.0f, 1.4f, 0.0f));
        camera.fieldOfView = 55.0f;
        camera.farClip = 400.0f;

        std::shared_ptr<RenderTexture> reflectionTexture;
        if (options.mirror) {
            reflectionTexture = RenderTexture::create(512, 512, "lake reflection", 16);
            if (!reflectionTexture) return 1;
        }
        std::vector<Camera> cameras(1, camera);
        // Frames after the first are timed: the first one pays for the driver's
        // remaining shader work and the shadow map's allocation.
        auto firstDone = std::chrono::steady_clock::now();
        for (int frame = 0; frame < options.frames; ++frame) {
            if (frame == 1) firstDone = std::chrono::steady_clock::now();
            window.pumpEvents();
            const glm::ivec2 size = window.drawableSize();
            cameras.resize(1);
            if (reflectionTexture) {
                Camera reflection;
                updateReflection(camera, static_cast<float>(size.x) / static_cast<float>(size.y), reflection,
                                 *scene.materials.at("water"), reflectionTexture);
                cameras.push_back(reflection);
            }
            RenderFrame f;
            f.cameras = cameras;
            f.items = scene.items;
            f.settings = &scene.settings;
            f.time = 2.0f + static_cast<float>(frame) / 60.0f;
            renderer.render(f, size);
            if (frame + 1 == options.frames && !saveScreenshot(options.output, size)) status = 1;
            window.swap();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstDone).count();
        if (options.frames > 1)
            engine::logLine("lakeside: " + std::to_string(options.frames - 1) + " frames after the first took " +
                            std::to_string(ms / (options.frames - 1)) + " ms each");
        const RenderStats& st = renderer.stats();
        engine::logLine("lakeside: quality " + std::to_string(renderer.quality()) + ", " + std::to_string(st.drawCalls) +
                        " draws, " + std::to_string(st.triangles) + " triangles, " + std::to_string(st.culledByFrustum) +
                        " outside the view, " + std::to_string(st.culledByDistance) + " beyond draw distance, " +
                        std::to_string(st.shadowCasters) + " shadow casters, shadow map " +
                        std::to_string(renderer.shadowMapSize()) + " -> " + options.output);
        // Everything GPU-side goes before the window and its context.
    }
    window.close();
    return status;
}
