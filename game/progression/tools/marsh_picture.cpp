/*
 * Builds a marsh scene in memory from a MarshLook and draws it once into an image. Materials are
 * made first, because the terrain and the loaded models refer to them; the mesh, models and
 * scattered placements then become draw items gathered in one Marsh. The function that shapes the
 * ground also seats the trees and reeds on it. A material, mesh or model that cannot be made gives
 * an empty image.
 */
#include "marsh_picture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/stable_random.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/texture.h"
#include "picture_frame.h"

namespace store_pictures {

using namespace engine::render;

namespace {

constexpr float kLakeRadius = 26.0f; // where the ground meets the water

// A shallow basin: reed shelf inside the shore, grass rising outside it.
float groundHeight(float x, float z) {
    // Pushes the shoreline up to 1.6 units off a true circle.
    const float wobble = 1.6f * std::sin(x * 0.13f) * std::cos(z * 0.11f);
    const float r = std::sqrt(x * x + z * z) + wobble;
    // t runs from 0 at r = 18 to 1 at r = 26, and the smooth curve below lifts the bed from -1.2
    // to 0. Halfway, r = 22 gives t = 0.5 and a bed at -0.6.
    const float t = std::clamp((r - (kLakeRadius - 8.0f)) / 8.0f, 0.0f, 1.0f);
    const float basin = -1.2f + 1.2f * t * t * (3.0f - 2.0f * t);
    const float land = std::max(r - kLakeRadius, 0.0f);
    // Inside the shore land is 0 and both added terms vanish. Outside, the swell fades in over 10
    // units, so there is no step at the water's edge.
    return basin + 0.06f * land + 0.4f * std::sin(x * 0.09f + 0.7f) * std::min(land * 0.1f, 1.0f);
}

// The bands meet without a jump: mud up to -0.35, pure sand at 0.05, full grass from 0.35. A
// height of -0.15 gives half mud, half sand.
glm::u8vec4 groundColour(float height, float noise, const glm::vec4& grass) {
    const glm::vec4 mud(0.2f, 0.18f, 0.12f, 1.0f), sand(0.5f, 0.44f, 0.31f, 1.0f);
    glm::vec4 c;
    if (height < -0.35f) c = mud;
    else if (height < 0.05f) c = glm::mix(mud, sand, (height + 0.35f) / 0.4f);
    else c = glm::mix(sand, grass, std::clamp((height - 0.05f) / 0.3f, 0.0f, 1.0f));
    // This scales alpha as well, hence the reset to 1 after it.
    c *= 0.8f + 0.4f * noise;
    c.a = 1.0f;
    return toBytes(c);
}

// Scale applies first, then yaw, then the move, so neither scale nor yaw shifts where the model's
// origin lands.
glm::mat4 place(float x, float y, float z, float yawDegrees, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, glm::vec3(scale));
}

// The terrain's draw item holds bare pointers to its mesh and material, which are owned here, so a
// Marsh must outlive the drawing of its items.
struct Marsh {
    MaterialTable materials;
    std::shared_ptr<Material> ground, sky;
    std::shared_ptr<Mesh> terrain;
    std::vector<std::shared_ptr<Model>> models;
    std::vector<DrawItem> items;
    RenderSettings settings;
};

// All six materials are checked before any is set up, so a failed one is never dereferenced. Four
// go into the table for models; sky and ground are used directly.
bool makeMaterials(Renderer& renderer, const MarshLook& look, Marsh& m) {
    ShaderLibrary& lib = renderer.shaders();
    auto lit = Material::create(lib.find("lit"), "lit");
    auto reed = Material::create(lib.find("lit"), "reed", {CullMode::Off});
    auto leaves = Material::create(lib.find("lit"), "leaves");
    RenderState waterState;
    waterState.queue = -1; // first: it hides the lake bed
    auto water = Material::create(lib.find("water"), "water", waterState);
    m.sky = Material::create(lib.find("sky"), "sky");
    m.ground = Material::create(lib.find("lit"), "ground");
    if (!lit || !reed || !leaves || !water || !m.sky || !m.ground) return false;
    reed->setFloat("_Wrap", 0.5f);
    leaves->setFloat("_Wrap", 0.35f);

    m.sky->setColor("_HorizonColor", look.horizon);
    m.sky->setColor("_ZenithColor", look.zenith);
    m.sky->setColor("_GroundColor", look.below);
    m.sky->setColor("_SunColor", look.sunColour);
    m.sky->setFloat("_SunSize", look.sunSize);
    m.sky->setFloat("_SunGlow", look.sunGlow);
    m.sky->setFloat("_Exponent", look.skyExponent);

    water->setColor("_Color", look.deepWater);
    water->setColor("_HorizonColor", look.horizon);
    water->setColor("_ZenithColor", look.zenith);
    water->setFloat("_WaveScale", 0.3f);
    water->setFloat("_WaveStrength", 0.2f);
    water->setFloat("_Specular", 3.0f);

    auto grain = Texture::create(makeNoise(128, 128, 8, 4, 42, glm::vec4(0.82f, 0.82f, 0.82f, 1.0f), glm::vec4(1.0f)),
                                 "ground grain");
    if (!grain) return false;
    m.ground->setTexture("_MainTex", grain);
    m.ground->setFloat("_TexScale", 30.0f);
    m.materials = {{"lit", lit}, {"reed", reed}, {"leaves", leaves}, {"water", water}};
    return true;
}

// Needs m.materials filled beforehand. Null when the file cannot be loaded.
std::shared_ptr<Model> loadModel(const std::string& contentDir, const std::string& name, const Marsh& m) {
    ModelLoadResult loaded = loadModelFile(contentDir + "/models/" + name + ".json");
    if (!loaded) return nullptr;
    return Model::create(*loaded.model, m.materials);
}

bool buildMarsh(const std::string& contentDir, const MarshLook& look, Marsh& m) {
    constexpr float kSize = 200.0f;
    MeshData ground = makeTerrain(groundHeight, glm::vec2(kSize), glm::ivec2(64, 64));
    for (Vertex& v : ground.vertices) {
        const glm::vec2 uv = glm::vec2(v.position.x, v.position.z) / kSize + 0.5f;
        v.uv = uv;
        v.colour = groundColour(v.position.y, tileableNoise(uv.x, uv.y, 12, 3, 9), look.grass);
    }
    m.terrain = Mesh::create(ground, "marsh basin");
    if (!m.terrain) return false;
    m.items.push_back({m.terrain.get(), m.ground.get(), glm::mat4(1.0f), 0, true});

    auto water = loadModel(contentDir, "water", m);
    auto reeds = loadModel(contentDir, "reeds", m);
    auto pine = loadModel(contentDir, "tree_pine", m);
    auto broadleaf = loadModel(contentDir, "tree_broadleaf", m);
    auto duck = loadModel(contentDir, "duck", m);
    auto flying = loadModel(contentDir, "duck_flying", m);
    auto pads = loadModel(contentDir, "lily_pads", m);
    if (!water || !reeds || !pine || !broadleaf || !duck || !flying || !pads) return false;
    // Keeps the models alive after this function returns, since the items are drawn later. The
    // flying duck is loaded, and required, even when the look does not show it.
    m.models = {water, reeds, pine, broadleaf, duck, flying, pads};
    water->addDrawItems(m.items, glm::scale(glm::mat4(1.0f), glm::vec3(kSize, 1.0f, kSize)), 4, false);

    engine::StableRandom rng{look.seed};
    // Sixty tries, not sixty trees: points with z above 10 are dropped. The loops share one random
    // sequence, so changing how many numbers this one takes also moves the reeds and pads.
    for (int i = 0; i < 60; ++i) { // the tree line behind the shore
        const float a = rng.range(0.0f, 6.2832f);
        const float r = rng.range(kLakeRadius + 5.0f, kLakeRadius + 30.0f);
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        if (z > 10.0f) continue; // behind the viewer: not in the picture
        const bool isPine = rng.uniform() < look.pineShare;
        (isPine ? pine : broadleaf)
            ->addDrawItems(m.items, place(x, groundHeight(x, z) - 0.1f, z, rng.range(0, 360), rng.range(0.9f, 1.6f)));
    }
    // Leaving the shore's wobble aside, the bed here lies between about 0.38 below zero (r = 23)
    // and almost level with it (r = 25.7).
    for (int i = 0; i < 70; ++i) { // reeds in the shallows all round
        const float a = rng.range(0.0f, 6.2832f);
        const float r = rng.range(kLakeRadius - 3.0f, kLakeRadius - 0.3f);
        const float x = std::cos(a) * r, z = std::sin(a) * r;
        reeds->addDrawItems(m.items, place(x, groundHeight(x, z) + 0.05f, z, rng.range(0, 360), rng.range(0.8f, 1.3f)));
    }
    // Pads float at height 0 and stay within r = 20, where even the full wobble leaves the bed
    // about 0.7 below them.
    for (int i = 0; i < 7; ++i) {
        const float a = rng.range(0.0f, 6.2832f), r = rng.range(6.0f, kLakeRadius - 6.0f);
        pads->addDrawItems(m.items, place(std::cos(a) * r, 0.0f, std::sin(a) * r, rng.range(0, 360), 1.0f), 0, false);
    }
    // A pair of ducks a little way out from the viewer, and maybe one flying over.
    const glm::vec3 ahead = glm::normalize(look.target - look.eye);
    // Only x and z are used; the ducks' height is fixed. An eye at (0, 1.7, 27) looking at (-1.5,
    // 1.6, 0) gives about x = -0.5, z = 18. Eye and target must differ, or there is no direction
    // to normalize.
    const glm::vec3 at = look.eye + ahead * 9.0f;
    duck->addDrawItems(m.items, place(at.x - 0.8f, -0.02f, at.z, 20.0f, 1.0f));
    duck->addDrawItems(m.items, place(at.x + 0.7f, -0.02f, at.z - 1.2f, 60.0f, 1.0f));
    if (look.flyingDuck) {
        const glm::vec3 f = look.eye + ahead * 20.0f;
        glm::mat4 t = place(f.x + 3.0f, 5.5f, f.z, 280.0f, 1.0f);
        // The roll multiplies on the right, so it turns the duck about its own z axis before the
        // yaw.
        flying->addDrawItems(m.items, glm::rotate(t, glm::radians(12.0f), glm::vec3(0, 0, 1))); // its left wing low
    }
    return true;
}

} // namespace

Image renderMarshPicture(Renderer& renderer, const std::string& contentDir, const MarshLook& look, int width,
                         int height) {
    Marsh m;
    // The order matters: buildMarsh uses the ground material and table that makeMaterials fills.
    if (!makeMaterials(renderer, look, m) || !buildMarsh(contentDir, look, m)) return {};
    RenderSettings& s = m.settings;
    s.skyMaterial = m.sky;
    // A look may give a direction of any length except zero.
    s.light.direction = glm::normalize(look.lightDirection);
    s.light.color = look.lightColour;
    s.light.intensity = look.lightIntensity;
    s.light.shadowStrength = 0.7f;
    s.ambientSky = look.ambientSky;
    s.ambientGround = look.ambientGround;
    s.fog.mode = FogMode::ExponentialSquared;
    s.fog.color = look.fogColour;
    s.fog.density = look.fogDensity;
    s.fog.start = 6.0f;

    Camera camera;
    lookAt(camera, look.eye, look.target);
    camera.fieldOfView = 50.0f;
    camera.farClip = 300.0f;
    camera.clearFlags = ClearFlags::Sky;
    return renderPicture(renderer, camera, m.items, s, width, height);
}

} // namespace store_pictures
