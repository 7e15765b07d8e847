#include "engine/data/json_limits.h"
#include "engine/render/scene/render_system.h"

#include <algorithm>
#include <limits>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/quality_settings.h"
#include "engine/app/screen.h"
#include "engine/core/frame_budget.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/model.h"
#include "engine/render/model_file.h"
#include "engine/render/primitives.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_list.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/light_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/mesh_scatter.h"
#include "engine/render/scene/mirror_reflection.h"
#include "engine/render/scene/render_settings_component.h"
#include "engine/render/scene/shared_materials.h"
#include "engine/render/scene/terrain.h"

namespace engine {

namespace {

// Compares addresses, so enlisting the same component twice leaves one entry and it is drawn once.
template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

// Order is kept: the first enabled light or settings wins, and cameras of
// equal depth draw in the order they were enabled.
template <class T>
void removeFrom(std::vector<T*>& list, T& item) {
    // An item that is not on the list is ignored, so delisting twice does no harm.
    auto it = std::find(list.begin(), list.end(), &item);
    if (it != list.end()) list.erase(it);
}

// Enlisted components are still asked whether they are active, since being on the list does not
// prove it. Null when none is.
template <class T>
T* firstActive(const std::vector<T*>& list) {
    for (T* t : list)
        if (t->isActiveAndEnabled()) return t;
    return nullptr;
}

// A model name is a file name under models/, never a path.
bool validModelName(std::string_view name) {
    // "tree_pine" passes; "../x" fails on its leading dot, and a slash further in fails in the
    // loop below, so the name cannot lead out of the folder.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

// Orders by the material's address, then by exact colour values, so two tints that differ only
// slightly get two separate clones.
struct TintKey {
    const render::Material* base;
    float r, g, b, a;
    bool operator<(const TintKey& o) const {
        return std::tie(base, r, g, b, a) < std::tie(o.base, o.r, o.g, o.b, o.a);
    }
};

} // namespace

struct RenderSystem::Impl {
    World& world;
    RenderSystemOptions options;
    render::Renderer renderer;
    bool ready = false;
    // Raised by shutdown, so whoever remembers an older number can tell that the pointers obtained
    // with it are stale.
    unsigned generation = 0;

    render::MaterialTable materials;
    std::string materialNames;
    std::shared_ptr<render::Material> sky;
    std::map<TintKey, std::shared_ptr<render::Material>> tints;
    struct ModelEntry {
        std::shared_ptr<render::Model> model;
        std::string error;
    };
    std::map<std::string, ModelEntry, std::less<>> models;
    std::map<std::string, ModelEntry, std::less<>> farModels; // at kFarModelDetail
    std::map<std::string, std::shared_ptr<render::Mesh>, std::less<>> primitives;
    std::map<std::string, std::vector<TerrainChunk>> terrains; // by TerrainShape::key()
    std::map<std::string, std::vector<TerrainChunk>> partTerrains; // begun by prepareTerrain, not finished
    std::map<std::string, int> partTerrainNext;                   // the next chunk of each
    std::shared_ptr<render::RenderTexture> reflection;

    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<MeshScatter*> scatters;
    std::vector<Terrain*> terrainComponents;
    std::vector<MirrorReflection*> mirrors;
    std::vector<Light*> lights;
    std::vector<RenderSettings*> settings;

    // The frame, refilled each time (capacity kept).
    std::vector<render::Camera> frameCameras;
    // The items point at meshes and materials that they do not own, so they must be emptied before
    // the caches are.
    std::vector<render::DrawItem> items;
    render::RenderSettings frameSettings;
    render::RenderFrame frame;
    RenderSystemStats stats;
    glm::ivec2 drawable{1280, 720};

    Impl(World& w, RenderSystemOptions o) : world(w), options(std::move(o)) {}

    // The shaders and shared materials: made when first needed, or a shader
    // per frame once the first frame is on the screen.
    bool prepared = false;
    bool prepare() {
        if (prepared) return true;
        if (!ready) return false;
        if (!renderer.ensureShaders() || !makeSharedMaterials(renderer, materials, sky)) {
            logLine("render system: the shaders or shared materials could not be made; nothing will be drawn");
            ready = false;
            return false;
        }
        for (const auto& [name, material] : materials) materialNames += (materialNames.empty() ? "" : ", ") + name;
        prepared = true;
        return true;
    }
    ModelLookup lookup(std::map<std::string, ModelEntry, std::less<>>& cache, std::string_view name, float detail);
    // The frame a loading scene's prepare() last made a slice in: the frame's
    // own drawing then makes none, so a frame makes one either way. (A load
    // finished at once asks again and again in one frame, and gets them all.)
    // A shader program is a few milliseconds in one piece: it waits for a
    // frame whose budget is still nearly whole, so it never follows a long
    // load slice in the same frame. Asked inside a slice, it waits for the
    // next slice, which starts with it (the asking prepare() is called again
    // first); so the load still finishes, a shader a frame, and no scene
    // with renderers activates before every shader is made. Outside a
    // measured slice (a load done at once, a fixed time step) nothing waits.
    std::uint64_t loadSliceFrame = ~std::uint64_t{0};
    void prepareSlice(bool forLoad) {
        if (prepared || !ready) return;
        const std::uint64_t frame = world.time().frameCount;
        const FrameBudget* budget = world.service<FrameBudget>();
        if (forLoad) {
            if (budget && budget->sliceOpen() && !budget->roomForOnePiece(frame)) return;
            loadSliceFrame = frame;
        } else if (frame == loadSliceFrame || (budget && !budget->roomForOnePiece(frame))) {
            return;
        }
        if (!renderer.shadersReady()) {
            if (!renderer.buildNextShader()) ready = false;
            ++stats.shaderSteps;
            return;
        }
        prepare();
    }
    // Once the shaders are made, the frames that draw no scene (the splash's)
    // make the level's shadow map, a layer a frame, and anti-aliased target:
    // clearing them took a fifth of the next scene's first frame's own work.
    // True when one did.
    bool targetsPrepared = false;
    bool prepareTargetsSlice() {
        if (targetsPrepared || !renderer.shadersReady()) return false;
        if (const auto* quality = world.service<QualitySettings>()) renderer.setQuality(quality->level());
        if (renderer.targetsReadyFor(drawable)) {
            targetsPrepared = true;
            return false;
        }
        // One that cannot be made is not tried again: the frames do without.
        if (!renderer.prepareTargets(drawable)) targetsPrepared = true;
        return true;
    }

    // Then, a frame each, the shadow casters and every shared material are
    // drawn in the level's targets (Renderer::warmUp), so the driver's code
    // for them is made behind the splash, not in the next scene's first frame.
    size_t warmed = 0;
    void warmUpSlice() {
        // 0: the casters; 1..n: the materials in name order; n + 1: the sky.
        if (warmed > materials.size() + 1) return;
        const size_t i = warmed++;
        if (i == 0) renderer.warmUp(nullptr, drawable);
        else if (i <= materials.size())
            renderer.warmUp(std::next(materials.begin(), static_cast<std::ptrdiff_t>(i - 1))->second.get(), drawable);
        else if (sky) renderer.warmUp(sky.get(), drawable);
    }

    ModelEntry loadModel(const std::string& name, float detail = 1.0f) const {
        ModelEntry e;
        if (!validModelName(name)) {
            e.error = "not a model name (letters, digits, '_', '-' and '.' only)";
            return e;
        }
        const std::string path = options.contentDir + "/models/" + name + ".json";
        std::string text, why; // the one size limit of data files, counted as it is read
        if (!readTextFile(path, text, why)) {
            e.error = "no such model (" + why + ")";
            return e;
        }
        render::ModelLoadResult parsed = render::parseModel(text, path, detail);
        if (!parsed) {
            e.error = parsed.error;
            return e;
        }
        for (const render::ModelBatch& batch : parsed.model->batches)
            if (materials.find(batch.material) == materials.end()) {
                e.error = "its parts use material '" + batch.material + "', which is not one of " + materialNames;
                return e;
            }
        e.model = render::Model::create(*parsed.model, materials);
        if (!e.model) e.error = "its meshes could not be made";
        return e;
    }
};

// ---------------------------------------------------------------- set-up

RenderSystem& RenderSystem::install(World& world, const RenderSystemOptions& options) {
    // A second call returns the system already there and ignores its options.
    if (RenderSystem* existing = world.service<RenderSystem>()) return *existing;
    RenderSystem& rs = world.provide(std::make_shared<RenderSystem>(world, options));
    world.addSystem(FramePhase::Render, [&rs] { rs.renderFrame(); });
    // Components enabled before this point found no render system to enlist with, so they are
    // gathered here. addOnce keeps any already listed from being doubled.
    for (Camera* c : world.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) rs.enlist(*c);
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>())
        if (r->isActiveAndEnabled()) rs.enlist(*r);
    for (MeshScatter* s : world.findObjectsOfType<MeshScatter>())
        if (s->isActiveAndEnabled()) rs.enlist(*s);
    for (Terrain* t : world.findObjectsOfType<Terrain>())
        if (t->isActiveAndEnabled()) rs.enlist(*t);
    for (Light* l : world.findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) rs.enlist(*l);
    for (RenderSettings* s : world.findObjectsOfType<RenderSettings>())
        if (s->isActiveAndEnabled()) rs.enlist(*s);
    return rs;
}

RenderSystem::RenderSystem(World& world, RenderSystemOptions options)
    : impl_(std::make_unique<Impl>(world, std::move(options))) {
    Impl& m = *impl_;
    // Shaders and materials wait: the first frame (a splash) draws only the UI.
    if (!m.renderer.initWithoutShaders()) {
        logLine("render system: the renderer did not start; nothing will be drawn");
        return;
    }
    // A duck's or the dog's shadow a frame behind them is not seen at play
    // speed; a frame that waits for its own shadow pass is.
    m.renderer.setMovingShadowsFromLastFrame(true);
    m.ready = true;
}

RenderSystem::~RenderSystem() {
    // release() abandons the whole Impl without running its destructors. After shutdown() `ready`
    // is false and the normal destruction takes place.
    if (impl_ && impl_->ready) {
        // The GL context may be gone already; deleting into it would crash, so
        // the objects are left to the driver, which frees them with the context.
        logLine("render system: destroyed without shutdown(); its GL objects are left to the driver");
        (void)impl_.release();
    }
}

void RenderSystem::shutdown() {
    Impl& m = *impl_;
    if (!m.ready) return;
    for (Camera* c : m.cameras) c->releaseTarget();
    for (MeshRenderer* r : m.renderers) r->forgetParts();
    for (MeshScatter* s : m.scatters) s->forgetParts();
    for (Terrain* t : m.terrainComponents) t->forgetChunks();
    m.frameCameras.clear();
    m.items.clear();
    m.frameSettings = render::RenderSettings{};
    m.frame = render::RenderFrame{};
    m.tints.clear();
    m.models.clear();
    m.farModels.clear();
    m.primitives.clear();
    m.terrains.clear();
    m.partTerrains.clear();
    m.partTerrainNext.clear();
    m.reflection.reset();
    m.materials.clear();
    m.sky.reset();
    m.materialNames.clear();
    m.renderer.shutdown();
    m.ready = false;
    m.prepared = false;
    m.warmed = 0;
    ++m.generation;
}

bool RenderSystem::ready() const { return impl_->ready; }
render::Renderer& RenderSystem::renderer() { return impl_->renderer; }
const RenderSystemStats& RenderSystem::stats() const { return impl_->stats; }
glm::ivec2 RenderSystem::drawableSize() const {
    // Asked afresh while running (a camera's helpers may be used before the
    // first frame); after shutdown the window may be gone, so the last size.
    const Impl& m = *impl_;
    return m.ready && m.options.drawableSize ? m.options.drawableSize() : m.drawable;
}
unsigned RenderSystem::generation() const { return impl_->generation; }
const render::RenderFrame& RenderSystem::lastFrame() const { return impl_->frame; }
RenderSettings* RenderSystem::activeSettings() const { return firstActive(impl_->settings); }
Light* RenderSystem::activeLight() const { return firstActive(impl_->lights); }
render::Material* RenderSystem::skyMaterial() const {
    impl_->prepare();
    return impl_->sky.get();
}
bool RenderSystem::prepare() { return impl_->prepare(); }
bool RenderSystem::prepareSome() {
    impl_->prepareSlice(true);
    return impl_->prepared || !impl_->ready; // not running: nothing to wait for
}
std::shared_ptr<render::RenderTexture>& RenderSystem::reflectionTexture() { return impl_->reflection; }
bool RenderSystem::prepared() const { return impl_->prepared; }

// ---------------------------------------------------------------- resources

render::Material* RenderSystem::material(std::string_view name) const {
    // Preparing first means that an early lookup finds the table filled; it also means that the
    // lookup may take as long as building every shader.
    impl_->prepare();
    auto it = impl_->materials.find(name);
    return it == impl_->materials.end() ? nullptr : it->second.get();
}

std::string RenderSystem::materialNames() const {
    impl_->prepare();
    return impl_->materialNames;
}

render::Material* RenderSystem::tinted(render::Material& base, const glm::vec4& tint) {
    // White changes nothing, and a material without "_Color" cannot be tinted, so both get the
    // shared material and no clone is made.
    if (tint == glm::vec4(1.0f) || !base.hasProperty("_Color")) return &base;
    const TintKey key{&base, tint.r, tint.g, tint.b, tint.a};
    auto& slot = impl_->tints[key];
    if (!slot) {
        slot = base.clone(base.name() + " tinted");
        // The product is taken once, when the clone is made: a base of 0.5 with a tint of 0.5
        // gives 0.25. A later change to the base's colour does not reach the clone.
        slot->setColor("_Color", base.getColor("_Color").value_or(glm::vec4(1.0f)) * tint);
    }
    return slot.get();
}

namespace {
// Far copies are small on the screen: half the segments and blades keep
// their outline there.
constexpr float kFarModelDetail = 0.5f;
} // namespace

ModelLookup RenderSystem::model(std::string_view name) { return impl_->lookup(impl_->models, name, 1.0f); }
ModelLookup RenderSystem::farModel(std::string_view name) {
    return impl_->lookup(impl_->farModels, name, kFarModelDetail);
}

ModelLookup RenderSystem::Impl::lookup(std::map<std::string, ModelEntry, std::less<>>& cache, std::string_view name,
                                       float detail) {
    Impl& m = *this;
    if (!m.prepare()) {
        static const std::string kNotStarted = "the render system is not running";
        return {nullptr, &kNotStarted};
    }
    auto it = cache.find(name);
    if (it == cache.end()) {
        std::string key(name);
        it = cache.emplace(key, m.loadModel(key, detail)).first;
    }
    ModelLookup out;
    out.model = it->second.model.get();
    if (!out.model) out.error = &it->second.error;
    return out;
}

const render::Mesh* RenderSystem::primitive(std::string_view name) {
    Impl& m = *impl_;
    // Only the renderer has to be running; meshes need neither shaders nor materials, so prepare()
    // is not called.
    if (!m.ready) return nullptr;
    auto it = m.primitives.find(name);
    if (it != m.primitives.end()) return it->second.get();
    render::MeshData data;
    if (name == "box") data = render::makeBox(glm::vec3(1.0f));
    else if (name == "sphere") data = render::makeSphere(0.5f, 16, 10);
    else if (name == "capsule") data = render::makeCapsule(0.5f, 2.0f, 16, 4);
    else if (name == "cylinder") data = render::makeCylinder(0.5f, 0.5f, 2.0f, 16, true);
    else if (name == "plane") data = render::makePlane(glm::vec2(10.0f), glm::ivec2(4));
    else return nullptr;
    auto mesh = render::Mesh::create(data, std::string(name));
    // A mesh that could not be made is not cached, unlike a failed model, so the next call tries
    // again.
    if (!mesh) return nullptr;
    return m.primitives.emplace(std::string(name), mesh).first->second.get();
}

namespace {
// A load's prepare() makes this many chunks a call: a ground of 4 x 4 chunks
// of 20 x 20 cells took 9.5 ms at once, several menu frames' worth; a chunk
// of 10 x 10 cells with its coarse grid costs a third to a half of one of those.
constexpr int kTerrainChunksPerSlice = 8;

void buildChunk(const TerrainShape& s, int index, std::vector<RenderSystem::TerrainChunk>& chunks) {
    const int cx = index % s.chunks, cz = index / s.chunks;
    glm::vec2 centre(0.0f);
    const render::MeshData data = buildTerrainChunk(s, cx, cz, centre);
    auto mesh = render::Mesh::create(data, "terrain chunk");
    if (!mesh) return;
    const render::MeshData coarse = buildCoarseTerrainChunk(s, cx, cz, centre);
    chunks.push_back({mesh, coarse.empty() ? nullptr : render::Mesh::create(coarse, "coarse terrain chunk"),
                      glm::vec3(centre.x, 0.0f, centre.y), terrainChunkHasShore(s, cx, cz)});
}
} // namespace

bool RenderSystem::prepareTerrain(const TerrainShape& shape) {
    Impl& m = *impl_;
    if (!m.ready) return true; // nothing will be drawn: nothing to wait for
    const TerrainShape s = shape.clamped();
    const std::string key = s.key();
    if (m.terrains.count(key)) return true;
    int& next = m.partTerrainNext[key];
    std::vector<TerrainChunk>& chunks = m.partTerrains[key];
    const int total = s.chunks * s.chunks;
    for (int end = std::min(total, next + kTerrainChunksPerSlice); next < end; ++next) buildChunk(s, next, chunks);
    if (next < total) return false;
    m.terrains.emplace(key, std::move(chunks));
    m.partTerrains.erase(key);
    m.partTerrainNext.erase(key);
    return true;
}

const std::vector<RenderSystem::TerrainChunk>* RenderSystem::terrain(const TerrainShape& shape) {
    Impl& m = *impl_;
    if (!m.ready) return nullptr;
    const TerrainShape s = shape.clamped();
    const std::string key = s.key();
    auto it = m.terrains.find(key);
    if (it != m.terrains.end()) return &it->second;
    while (!prepareTerrain(s)) {
    }
    return &m.terrains.at(key);
}

// ---------------------------------------------------------------- enlisting

void RenderSystem::enlist(Camera& c) { addOnce(impl_->cameras, c); }
void RenderSystem::delist(Camera& c) { removeFrom(impl_->cameras, c); }
void RenderSystem::enlist(MeshRenderer& r) { addOnce(impl_->renderers, r); }
void RenderSystem::delist(MeshRenderer& r) { removeFrom(impl_->renderers, r); }
void RenderSystem::enlist(MeshScatter& s) { addOnce(impl_->scatters, s); }
void RenderSystem::delist(MeshScatter& s) { removeFrom(impl_->scatters, s); }
void RenderSystem::enlist(Terrain& t) { addOnce(impl_->terrainComponents, t); }
void RenderSystem::delist(Terrain& t) { removeFrom(impl_->terrainComponents, t); }
void RenderSystem::enlist(Light& l) { addOnce(impl_->lights, l); }
void RenderSystem::delist(Light& l) { removeFrom(impl_->lights, l); }
void RenderSystem::enlist(MirrorReflection& mr) { addOnce(impl_->mirrors, mr); }
void RenderSystem::delist(MirrorReflection& mr) { removeFrom(impl_->mirrors, mr); }
void RenderSystem::enlist(RenderSettings& s) { addOnce(impl_->settings, s); }
void RenderSystem::delist(RenderSettings& s) { removeFrom(impl_->settings, s); }

// ---------------------------------------------------------------- the frame

void RenderSystem::renderFrame() {
    Impl& m = *impl_;
    if (!m.ready) return;
    // A minimised window: nobody sees the frame, so none is drawn.
    if (const Screen* screen = m.world.service<Screen>(); screen && !screen->drawing()) return;
    m.drawable = m.options.drawableSize ? m.options.drawableSize() : glm::ivec2(1280, 720);
    const bool drawsScene =
        !m.cameras.empty() || !m.renderers.empty() || !m.scatters.empty() || !m.terrainComponents.empty();
    if (!m.prepared && drawsScene) {
        if (!m.prepare()) return;
    } else if (!drawsScene && m.stats.frames > 0) {
        // The first frame is shown: make the 3D shaders, one a frame, then
        // warm them up, in frames a load's slice left room in, and count
        // them in the frame's budget.
        FrameBudget* budget = m.world.service<FrameBudget>();
        const std::uint64_t frame = m.world.time().frameCount;
        if (!budget || budget->roomForOnePiece(frame)) {
            const auto start = FrameBudget::Clock::now();
            if (!m.prepareTargetsSlice()) {
                if (!m.prepared) m.prepareSlice(false);
                else m.warmUpSlice();
            }
            if (budget) budget->spend(frame, FrameBudget::Clock::now() - start);
        }
    }
    if (const auto* quality = m.world.service<QualitySettings>()) m.renderer.setQuality(quality->level());
    // Mirrors follow their viewers here, not at a late update: whatever
    // moved a camera this frame has moved it, and a scene activated in this
    // frame (drawn after its start()s, before any late update) reflects too.
    // Following adds and enables its reflection camera; no mirror joins or
    // leaves meanwhile.
    for (size_t i = 0; i < m.mirrors.size(); ++i)
        if (m.mirrors[i]->isActiveAndEnabled()) m.mirrors[i]->followViewer();

    // Scene-wide light, ambient, fog and sky.
    render::RenderSettings& fs = m.frameSettings;
    if (const Light* light = activeLight()) {
        fs.light = light->toRenderLight();
    } else {
        fs.light = render::DirectionalLight{};
        fs.light.enabled = false;
    }
    if (const RenderSettings* s = activeSettings()) {
        s->applyTo(fs);
        s->applySky(*m.sky);
        if (render::Material* water = material("water")) s->applyWater(*water);
        fs.skyMaterial = m.sky;
    } else {
        const render::RenderSettings defaults;
        fs.ambientSky = defaults.ambientSky;
        fs.ambientGround = defaults.ambientGround;
        fs.fog = defaults.fog;
        fs.skyMaterial.reset();
    }

    // A screen camera under a deeper one that paints the whole screen again
    // (clearing to the sky or a colour) would show nothing: it is not drawn.
    // So a camera shown over the player's for a while (a fly-over) costs one
    // view, not two. Cameras drawing into textures are always drawn.
    float paintedOverBelow = -std::numeric_limits<float>::infinity();
    for (const Camera* c : m.cameras)
        if (c->isActiveAndEnabled() && !c->targetTexture &&
            (c->clearFlags == CameraClearFlags::Skybox || c->clearFlags == CameraClearFlags::SolidColor))
            paintedOverBelow = std::max(paintedOverBelow, c->depth);
    m.frameCameras.clear();
    for (const Camera* c : m.cameras)
        if (c->isActiveAndEnabled() && (c->targetTexture || c->depth >= paintedOverBelow))
            m.frameCameras.push_back(c->renderCamera());

    m.items.clear();
    int renderers = 0;
    for (MeshRenderer* r : m.renderers) {
        if (!r->isActiveAndEnabled() || !r->resolve(*this)) continue;
        const glm::mat4& model = r->transform().localToWorld();
        const int layer = r->gameObject().layer();
        const bool still = r->standsStill(model);
        const float whole = r->wholeRadius();
        for (const MeshRenderer::Part& p : r->parts())
            m.items.push_back({p.mesh, p.material, model, layer, r->castShadows, still, r->shadowsOnly, p.farMesh,
                               r->farDistance, whole});
        ++renderers;
    }
    for (MeshScatter* s : m.scatters) {
        if (!s->isActiveAndEnabled() || !s->resolve(*this)) continue;
        const glm::mat4& model = s->transform().localToWorld();
        const int layer = s->gameObject().layer();
        const float whole = s->wholeRadius();
        // A distant distance of 0 leaves the distant level to the cameras that draw far meshes only.
        const float distant = s->distantDistance > 0.0f ? s->distantDistance : std::numeric_limits<float>::max();
        for (const glm::mat4& placement : s->placements()) {
            const glm::mat4 m4 = model * placement;
            for (size_t i = 0; i < s->parts().size(); ++i) {
                const MeshRenderer::Part& p = s->parts()[i];
                m.items.push_back({p.mesh, p.material, m4, layer, s->castShadows, true, false,
                                   s->farDistance > 0.0f ? s->farMeshes()[i] : nullptr, s->farDistance, whole,
                                   s->distantMeshes()[i], distant});
            }
        }
        ++renderers;
    }
    for (Terrain* t : m.terrainComponents) {
        if (!t->isActiveAndEnabled() || !t->resolve(*this)) continue;
        const glm::mat4& model = t->transform().localToWorld();
        const int layer = t->gameObject().layer();
        for (const TerrainChunk& chunk : *t->chunks())
            m.items.push_back({chunk.mesh.get(), t->resolvedMaterial(), glm::translate(model, chunk.offset), layer,
                               t->castShadows, true, false, t->coarseDistance > 0.0f ? chunk.coarse.get() : nullptr,
                               chunk.shore ? std::numeric_limits<float>::max() : t->coarseDistance});
        ++renderers;
    }

    m.frame.cameras = m.frameCameras;
    m.frame.items = m.items;
    m.frame.settings = &fs;
    m.frame.time = static_cast<float>(m.world.time().time);
    m.renderer.render(m.frame, m.drawable);

    RenderSystemStats& st = m.stats;
    ++st.frames;
    st.cameras = static_cast<int>(m.frameCameras.size());
    st.renderers = renderers;
    st.drawItems = static_cast<int>(m.items.size());
    st.quality = m.renderer.quality();
    st.renderer = m.renderer.stats();
}

} // namespace engine
