#pragma once
// RenderSystem: draws the loaded scenes' cameras, mesh renderers, mesh
// scatters and terrains every frame, in the Render phase (before the GUI).
//
//   window.open(...);                                   // GL context current
//   engine::RenderSystemOptions o{contentDir, [&] { return window.drawableSize(); }};
//   engine::RenderSystem& rs = engine::RenderSystem::install(world, o);
//   ... frames ...
//   rs.shutdown();                                      // before window.close()
//
// Owns: the low-level Renderer, the shared materials by name ("lit", "reed",
// "leaves", "water", "unlit", "ground", plus the sky the active RenderSettings
// paints), tinted copies of them, the models
// loaded by name from <contentDir>/models/<name>.json (lazily, kept until
// shutdown), the primitive meshes, the terrain meshes, and the frame's camera
// and item lists, refilled each frame without allocating once they have grown.
// Moving things' shadows are drawn a frame behind them
// (Renderer::setMovingShadowsFromLastFrame).
// Each frame it applies QualitySettings::level() (when that service exists),
// builds the scene-wide settings from the first enabled Light and
// RenderSettings, and renders into options.drawableSize(). A frame the
// Screen service says is not drawn (a minimised window) is skipped whole.
// Start-up stays light: install makes no shader. The built-in shaders are
// compiled and warmed a program (one variant) per frame from the second
// frame on (the first,
// a splash, draws only the UI), then in a frame of its own the quality
// level's shadow map and anti-aliased target are made (the next scene's
// first frame need not clear them), and all at once as soon as anything asks for
// a material or model or a camera is enlisted; prepare() does it now (behind
// a loading bar, say).
// If the renderer cannot start (no GL context), install logs one line and the
// system draws nothing; the game runs on.
// Callers must not: install it without a current GL 3.3 context, close the
// window before shutdown(), or keep the Material / Model pointers it hands out
// past shutdown(). Components enlist themselves; nobody else calls enlist().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

namespace render {
class Material;
class Mesh;
class Model;
class RenderTexture;
struct RenderFrame;
} // namespace render

class Camera;
class Light;
class MeshRenderer;
class MeshScatter;
class MirrorReflection;
class RenderSettings;
class Terrain;
struct TerrainShape;

struct RenderSystemOptions {
    std::string contentDir;                   // models come from <contentDir>/models
    std::function<glm::ivec2()> drawableSize; // pixels of the screen; unset: 1280x720
};

struct RenderSystemStats {
    int frames = 0;          // frames drawn since install
    int cameras = 0;         // cameras in the last frame
    int renderers = 0;       // mesh renderers, scatters and terrains that added items
    int drawItems = 0;       // items handed to the renderer
    int quality = 0;         // the level the last frame used
    int shaderSteps = 0;     // shader programs made a step at a time (behind a splash, by a load)
    render::RenderStats renderer; // what the renderer did with them
};

// A model by file name, or why there is none.
struct ModelLookup {
    const render::Model* model = nullptr;
    const std::string* error = nullptr; // set when model is null
};

class RenderSystem {
public:
    // Provides the service and adds the Render-phase system; returns the one
    // already installed when called again. Enlists the cameras, renderers,
    // lights and settings already enabled in the loaded scenes.
    static RenderSystem& install(World& world, const RenderSystemOptions& options);

    RenderSystem(World& world, RenderSystemOptions options);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Releases every GL object it owns or its cameras hold (materials, models,
    // meshes, target textures, the renderer). Later frames draw nothing.
    void shutdown();
    bool ready() const;
    // Makes the shaders and shared materials now if they are not yet; false
    // (logged, ready() false from then on) when they cannot be made.
    bool prepare();
    bool prepared() const;
    // For the components' prepare() during a load: one slice of the same (a
    // shader program, then the shared materials) each call, and the frame's
    // own drawing then makes none; true once prepared (or when the system is
    // not running). A load's prepare() that gets false asks to be called
    // again, rather than making them all in one frame through material().
    // Within a load's measured slice that has spent its share of the frame's
    // budget (FrameBudget) it makes nothing: the next slice starts with it.
    bool prepareSome();

    render::Renderer& renderer();
    const RenderSystemStats& stats() const;
    // The screen's size in pixels now (the last one drawn after shutdown).
    glm::ivec2 drawableSize() const;

    // ---- shared resources ----
    // A shared material by name; null when there is none (no log line).
    render::Material* material(std::string_view name) const;
    std::string materialNames() const; // "ground, leaves, ..." for messages
    // The material with its "_Color" multiplied by tint: `base` itself for
    // white or a shader without "_Color", else a copy made once and kept (it
    // does not follow later changes of the base's other values).
    render::Material* tinted(render::Material& base, const glm::vec4& tint);
    // Loads the model on first use; a failure is remembered with its reason.
    ModelLookup model(std::string_view name);
    // The same model built at half detail for far away (model_file.h,
    // parseModel's detail), loaded and kept the same way.
    ModelLookup farModel(std::string_view name);
    // "box", "sphere", "capsule", "cylinder", "plane"; null for other names.
    const render::Mesh* primitive(std::string_view name);
    struct TerrainChunk;
    // The chunk meshes of a terrain shape, built once per distinct shape.
    const std::vector<TerrainChunk>* terrain(const TerrainShape& shape);
    // The same a few chunks a call, for a load's prepare(): true once every
    // chunk is made (terrain() then hands them out at once); terrain() also
    // finishes a shape begun here.
    bool prepareTerrain(const TerrainShape& shape);
    // The sky the active RenderSettings paints (null before install succeeded).
    render::Material* skyMaterial() const;
    // The one reflection texture every water mirror draws into and samples
    // (empty until a mirror makes it). Kept here so it is freed at shutdown,
    // while GL is still there.
    std::shared_ptr<render::RenderTexture>& reflectionTexture();

    // ---- the frame ----
    // The Render phase: gathers, applies quality and settings, renders.
    void renderFrame();
    // What the last frame handed to the renderer (valid until the next one).
    const render::RenderFrame& lastFrame() const;
    // The first enabled ones, in the order they were enabled; null when none.
    RenderSettings* activeSettings() const;
    Light* activeLight() const;

    // ---- enlisting, for the components' onEnable / onDisable ----
    void enlist(Camera& c);
    void delist(Camera& c);
    void enlist(MeshRenderer& r);
    void delist(MeshRenderer& r);
    void enlist(MeshScatter& s);
    void delist(MeshScatter& s);
    void enlist(Terrain& t);
    void delist(Terrain& t);
    void enlist(Light& l);
    void delist(Light& l);
    void enlist(MirrorReflection& m);
    void delist(MirrorReflection& m);
    void enlist(RenderSettings& s);
    void delist(RenderSettings& s);
    // Bumped by shutdown(): cached resolutions made before it are stale.
    unsigned generation() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct RenderSystem::TerrainChunk {
    std::shared_ptr<render::Mesh> mesh;
    std::shared_ptr<render::Mesh> coarse; // the same ground on a coarser grid; null when the chunk has too few cells
    glm::vec3 offset{0.0f}; // of the chunk's centre, in the terrain's space
    bool shore = false;     // keeps the fine grid at any distance (terrainChunkHasShore)
};

} // namespace engine
