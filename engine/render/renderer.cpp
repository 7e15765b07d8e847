#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/screen_target.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader_prelude.h"
#include "engine/render/shadow_map.h"

namespace engine::render {

namespace {

struct ItemInfo {
    glm::vec3 centre{0.0f};
    float radius = -1.0f; // negative: the item cannot be drawn
    float reachRadius = 0.0f; // the radius its draw distance is stretched by: its own or its whole thing's
};

struct Visible {
    std::uint32_t item;
    std::uint32_t program;
    std::uint32_t variant;
    int queue;
    bool transparent;
    float distance;
    const Material* material;
    const Mesh* mesh;
    float order = 0.0f;              // opaque: the distance of the nearest copy of this mesh in this material
    std::uint32_t copies = 1;        // on the first of a run of copies: how many one instanced call draws
    std::uint32_t firstInstance = 0; // and where their matrices start in the instance buffer
};

// One copy's matrix, as the instanced attribute reads it (the shaders turn
// normals with the model matrix's cofactors: no normal matrix travels).
struct Instance {
    glm::mat4 model;
};
static_assert(sizeof(Instance) == sizeof(float) * 16, "instance attributes are tightly packed floats");

// The model matrix of a single (not instanced) draw: the generic value of
// the matrix attribute, which every vertex read sees while its array is off.
void setDrawMatrix(const glm::mat4& model) {
    for (int c = 0; c < 4; ++c) glVertexAttrib4fv(detail::kModelAttribute + c, glm::value_ptr(model[c]));
}

// Copies of the mesh bound now, with their matrices from `buffer` starting at
// instance `first`; the matrix arrays are switched off again afterwards, so the
// next single draw of this mesh reads the generic values.
void drawCopies(const Mesh& mesh, GLuint buffer, std::uint32_t first, std::uint32_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const size_t base = static_cast<size_t>(first) * sizeof(Instance);
    auto at = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    for (GLuint c = 0; c < 4; ++c) {
        const GLuint loc = detail::kModelAttribute + c;
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride, at(base + c * sizeof(glm::vec4)));
        glVertexAttribDivisor(loc, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    for (GLuint c = 0; c < 4; ++c) glDisableVertexAttribArray(detail::kModelAttribute + c);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

struct Planes {
    glm::vec4 p[5]; // left, right, bottom, top, near; the far plane is left to the draw distance
};

glm::vec4 row(const glm::mat4& m, int r) { return {m[0][r], m[1][r], m[2][r], m[3][r]}; }

// The planes of the part `rect` (x0, y0, x1, y1 in device coordinates) of the view.
Planes frustumPlanes(const glm::mat4& viewProjection, const glm::vec4& rect) {
    const glm::vec4 r0 = row(viewProjection, 0), r1 = row(viewProjection, 1), r2 = row(viewProjection, 2),
                    r3 = row(viewProjection, 3);
    Planes out{{r0 - rect.x * r3, rect.z * r3 - r0, r1 - rect.y * r3, rect.w * r3 - r1, r3 + r2}};
    for (glm::vec4& plane : out.p) {
        const float len = glm::length(glm::vec3(plane));
        if (len > 0.0f) plane /= len;
    }
    return out;
}

bool outside(const Planes& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& plane : planes.p)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return true;
    return false;
}

// The software rasteriser starts on a scene only once it is flushed, and
// its worker threads rasterise one scene at a time while the frame's thread
// goes on binning the next. A camera's whole pass in one scene leaves the
// workers idle while it is submitted and the frame's thread idle while they
// rasterise it; flushing every few thousand triangles overlaps the two.
// Each flush that finds the workers idle wakes every one of them (some
// microseconds each on the frame's thread, ~0.1 ms for 15, measured with
// glFlush on a hunt frame; a flush while they are busy costs next to
// nothing), so parts much smaller than this cost more than they overlap;
// parts much larger leave a long raster tail after the last one. Only the
// passes into the screen are split: a texture's pass (the mirror's, a
// fraction of the screen's pixels) rasterises faster than its triangles are
// submitted, behind the screen's pass that follows it, so a part of it would
// only wake the workers once more.
constexpr std::size_t kTrianglesPerScene = 4000;

// How far towards the light, beyond the shadowed part of the view, things
// still cast into it (tall trees behind the camera, a hill's crest).
constexpr float kCasterReach = 60.0f;

float fogModeValue(FogMode mode) {
    switch (mode) {
    case FogMode::Off: return 0.0f;
    case FogMode::Linear: return 1.0f;
    case FogMode::Exponential: return 2.0f;
    case FogMode::ExponentialSquared: return 3.0f;
    }
    return 0.0f;
}

} // namespace

struct Renderer::Impl {
    GLuint frameBuffer = 0; // the uniform buffer holding the frame block
    GLuint emptyVao = 0;    // for the sky's screen triangle
    detail::ShadowMap shadow;
    int shadowLevel = -1;   // quality level the shadow map was made for
    GLuint msaaFbo = 0, msaaColour = 0, msaaDepth = 0;
    glm::ivec2 msaaSize{0};
    int msaaSamples = 0;
    detail::FrameBlock block{};
    std::vector<std::uint32_t> cameraOrder;
    std::vector<ItemInfo> info;
    std::vector<Visible> visible;
    size_t firstTransparent = 0;               // in visible
    std::vector<std::uint32_t> stillCasters;   // item indices, this frame's shadow casters
    std::vector<std::uint32_t> movingCasters;
    std::vector<std::uint32_t> partCasters;    // the still ones a part of a new layer draws
    std::vector<std::size_t> casterTriangles;
    // Matrices of instanced copies. Every upload of a frame goes to its own
    // buffer (two sets, by the frame's parity): the software rasteriser would
    // otherwise wait for the draws still queued on a buffer before refilling it.
    std::vector<Instance> instances;
    std::vector<GLuint> instanceBuffers[2];
    int frameParity = 0;
    std::uint64_t frameNumber = 0; // of the frame being drawn, from 1
    size_t uploads = 0; // this frame's
    bool warnedBadItem = false;
    bool warnedNotReady = false;
    std::shared_ptr<Mesh> warmMesh; // one triangle in the layout of every mesh, for warmUp()

    void releaseMsaa() {
        if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
        if (msaaColour) glDeleteRenderbuffers(1, &msaaColour);
        if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
        msaaFbo = msaaColour = msaaDepth = 0;
        msaaSize = glm::ivec2(0);
        msaaSamples = 0;
    }

    bool ensureMsaa(glm::ivec2 size, int samples) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, static_cast<int>(maxSamples));
        if (samples < 2) return false;
        if (msaaFbo && msaaSize == size && msaaSamples == samples) return true;
        releaseMsaa();
        glGenRenderbuffers(1, &msaaColour);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            logLine("renderer: no " + std::to_string(samples) + "x anti-aliasing target; drawing without it");
            releaseMsaa();
            return false;
        }
        msaaSize = size;
        msaaSamples = samples;
        return true;
    }

    // Sends `instances` to a buffer of its own for this frame; returns it.
    GLuint uploadInstances() {
        std::vector<GLuint>& set = instanceBuffers[frameParity];
        if (uploads == set.size()) {
            GLuint b = 0;
            glGenBuffers(1, &b);
            set.push_back(b);
        }
        const GLuint buffer = set[uploads++];
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return buffer;
    }

    void releaseInstanceBuffers() {
        for (std::vector<GLuint>& set : instanceBuffers) {
            if (!set.empty()) glDeleteBuffers(static_cast<GLsizei>(set.size()), set.data());
            set.clear();
        }
    }

    void upload() {
        glBindBuffer(GL_UNIFORM_BUFFER, frameBuffer);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(block), &block);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()), trianglesPerScene_(kTrianglesPerScene) {}

Renderer::~Renderer() { shutdown(); }

bool Renderer::init() {
    if (!initWithoutShaders()) return false;
    if (!ensureShaders()) {
        shutdown();
        return false;
    }
    return true;
}

std::uint64_t Renderer::frameNumber() const { return impl_->frameNumber; }

bool Renderer::buildNextShader() {
    if (!initialised_ || shaderFailure_) return false;
    if (shaders_.builtinsReady()) return true;
    if (shaders_.buildNextBuiltin()) return true;
    logLine("renderer: the built-in shaders did not build; nothing can be drawn");
    shaderFailure_ = true; // not tried again every frame
    return false;
}

bool Renderer::ensureShaders() {
    while (!shaders_.builtinsReady())
        if (!buildNextShader()) return false;
    return true;
}

bool Renderer::initWithoutShaders() {
    if (initialised_) return true;
    if (glGetString(GL_VERSION) == nullptr || epoxy_gl_version() < 33) {
        logLine("renderer: needs a current OpenGL 3.3 core context (open the window first)");
        return false;
    }
    glGenBuffers(1, &impl_->frameBuffer);
    glBindBuffer(GL_UNIFORM_BUFFER, impl_->frameBuffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(detail::FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glBindBufferBase(GL_UNIFORM_BUFFER, detail::kFrameBlockBinding, impl_->frameBuffer);
    impl_->block = detail::FrameBlock{};
    impl_->upload();
    glGenVertexArrays(1, &impl_->emptyVao);
    initialised_ = true;
    return true;
}

void Renderer::shutdown() {
    if (!initialised_) return;
    impl_->shadow.resize(0, false);
    impl_->shadowLevel = -1;
    impl_->releaseMsaa();
    impl_->releaseInstanceBuffers();
    impl_->warmMesh.reset();
    if (impl_->emptyVao) glDeleteVertexArrays(1, &impl_->emptyVao);
    if (impl_->frameBuffer) glDeleteBuffers(1, &impl_->frameBuffer);
    impl_->emptyVao = impl_->frameBuffer = 0;
    shaders_.clear();
    shaderFailure_ = false;
    initialised_ = false;
}

void Renderer::setQuality(int level) {
    quality_ = clampQuality(level);
    shaders_.setQuality(quality_);
}

int Renderer::shadowMapSize() const {
    return impl_->shadowLevel == quality_ ? impl_->shadow.size() : 0;
}

bool Renderer::targetsReadyFor(glm::ivec2 screenSize) const {
    const QualityLevel& q = qualitySettings();
    const Impl& m = *impl_;
    const bool shadow = q.shadowMapSize <= 0 || (m.shadow.texture() && m.shadow.size() == q.shadowMapSize);
    const bool msaa = q.msaaSamples <= 1 || screenSize.x <= 0 || screenSize.y <= 0 ||
                      (m.msaaFbo && m.msaaSize == screenSize);
    return shadow && msaa;
}

bool Renderer::prepareTargets(glm::ivec2 screenSize) {
    if (!initialised_) return false;
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    const QualityLevel& q = qualitySettings();
    bool ok = q.shadowMapSize <= 0 || impl_->shadow.resizeSome(q.shadowMapSize, q.shadowSmooth);
    if (q.msaaSamples > 1 && screenSize.x > 0 && screenSize.y > 0)
        ok = impl_->ensureMsaa(screenSize, q.msaaSamples) && ok;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    return ok;
}

// ============================================================================
// The frame, one function per pass:
//   prepareItems        bounds and normal matrices, shared by every pass
//   renderShadows       the directional light's map (still casters cached),
//                       when a camera takes shadows
//   setLighting         light, ambient and fog into the frame block
//   prepareScreen       the anti-aliased screen target, when the level has one
//   per camera, in depth order:
//     useShadows        the shadow map on or off for it
//     beginCamera       target, viewport, clear, the camera's uniforms
//     cullAndSort       the items this camera draws, in drawing order
//     renderOpaque      solid items, near to far by shader
//     renderSky         the sky behind whatever is not covered
//     renderTransparent blended items, far to near
//   resolveScreen       the anti-aliased target onto the screen
//   restoreState        what the GUI and capture, drawn after, expect
// The GUI pass (UiSystem) and the capture (capture.h) follow render(); a
// mirror pass is a camera with a target texture and a clip plane, drawn
// before the main camera by its depth.
// ============================================================================

struct Renderer::Pass {
    Renderer& r;
    Impl& m;
    const RenderFrame& frame;
    const RenderSettings& settings;
    const QualityLevel& q;
    glm::ivec2 screenSize;
    RenderStats& stats;
    bool msaa = false;
    GLuint instanceBuffer = 0; // the camera's copies, from gatherCopies()
    // The scene the rasteriser is being handed: its target and the
    // triangles submitted into it since it was last flushed.
    GLuint sceneTarget = 0;
    std::size_t sceneTriangles = 0;
    bool splitScene = false; // the camera draws into the screen (kTrianglesPerScene)
    // The shadow map as the cameras that take shadows see it.
    glm::vec4 shadowParams{0.0f}, shadowFilter{0.0f}; // zero: no shadows
    GLuint shadowTexture = 0;

    void prepareItems();
    void orderCameras();
    void useShadows(bool on);
    void renderShadows();
    void setLighting();
    void prepareScreen();
    void renderCamera(const Camera& cam);
    bool beginCamera(const Camera& cam);
    void cullAndSort(const Camera& cam, const glm::vec3& eye);
    GLuint gatherCopies();
    void renderOpaque(const Camera& cam);
    void renderSky(const Camera& cam);
    void renderTransparent(const Camera& cam);
    void resolveScreen();
    void restoreState();
    // The sky is inside the fog (an eye under water): the fog colour stands in for it.
    bool skyInFog() const { return settings.fog.sky && settings.fog.mode != FogMode::Off; }

    glm::vec3 lightTravel() const {
        const DirectionalLight& light = settings.light;
        return glm::length(light.direction) > 0.0f ? glm::normalize(light.direction) : glm::vec3(0.0f, -1.0f, 0.0f);
    }
    void drawItem(const Visible& v, GLuint& program, const Material*& material, bool invertCulling,
                  GLuint instanceBuffer = 0);
    void sortCasters(std::vector<std::uint32_t>& list);
    void drawCasters(std::vector<std::uint32_t>& list);
    void submitted(std::size_t triangles);
};

void Renderer::render(const RenderFrame& frame, glm::ivec2 screenSize) {
    stats_ = RenderStats{};
    Impl& m = *impl_;
    if (!initialised_) {
        if (!m.warnedNotReady) logLine("renderer: render() before init(); nothing drawn");
        m.warnedNotReady = true;
        return;
    }
    if (!frame.cameras.empty() && !ensureShaders()) return;
    static const RenderSettings kDefaults{};
    Pass pass{*this, m, frame, frame.settings ? *frame.settings : kDefaults, qualitySettings(), screenSize, stats_};
    m.frameParity ^= 1;
    ++m.frameNumber;
    m.uploads = 0;
    pass.prepareItems();
    pass.orderCameras();
    for (const Camera& cam : frame.cameras)
        if (cam.target) cam.target->beginFrame(m.frameNumber);
    pass.renderShadows();
    pass.setLighting();
    pass.prepareScreen();
    for (std::uint32_t ci : m.cameraOrder) {
        const Camera& cam = frame.cameras[ci];
        // A picture redrawn every few frames keeps the latest in between (render_texture.h).
        if (cam.target && !cam.target->drawsIn(m.frameNumber)) continue;
        pass.useShadows(cam.receivesShadows);
        pass.renderCamera(cam);
        if (cam.target) cam.target->markDrawn(m.frameNumber);
    }
    pass.resolveScreen();
    pass.restoreState();
}

void Renderer::Pass::prepareItems() {
    m.info.resize(frame.items.size());
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        ItemInfo& info = m.info[i];
        if (!item.mesh || !item.material || item.layer < 0 || item.layer > 31) {
            info.radius = -1.0f;
            if (!m.warnedBadItem)
                logLine("renderer: draw item " + std::to_string(i) +
                        " has no mesh, no material or a layer outside 0..31; such items are skipped");
            m.warnedBadItem = true;
            continue;
        }
        const glm::mat3 basis(item.model);
        const float scale = std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
        info.centre = glm::vec3(item.model * glm::vec4(item.mesh->bounds().centre(), 1.0f));
        info.radius = item.mesh->bounds().radius() * scale;
        info.reachRadius = std::max(info.radius, item.wholeRadius * scale);
    }
}

void Renderer::Pass::orderCameras() {
    m.cameraOrder.resize(frame.cameras.size());
    std::iota(m.cameraOrder.begin(), m.cameraOrder.end(), 0u);
    // Equal depths keep their order in the list (the index breaks the tie), as
    // a stable sort would, without the buffer std::stable_sort allocates.
    std::sort(m.cameraOrder.begin(), m.cameraOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
        const float da = frame.cameras[a].depth, db = frame.cameras[b].depth;
        return da != db ? da < db : a < b;
    });
}

// ---------------------------------------------------------------- shadows

// The software rasteriser finishes all queued drawing before a draw samples
// a texture that queued drawing writes: a camera that samples the map drawn
// this frame waits for it. A camera without shadows binds no map at all, so
// a reflection drawn after the shadow pass does not wait for it. The map is
// drawn first, before any camera: refreshing its live layer copies texels on
// the frame's own thread, which waits for whatever is queued.
void Renderer::Pass::useShadows(bool on) {
    m.block.shadowParams = on ? shadowParams : glm::vec4(0.0f);
    m.block.shadowFilter = on ? shadowFilter : glm::vec4(0.0f);
    glActiveTexture(GL_TEXTURE0 + detail::kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, on ? shadowTexture : 0);
}

namespace {
// FNV-1a over raw bytes: the still layer's key.
void mix(std::uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
}
} // namespace

void Renderer::Pass::renderShadows() {
    detail::FrameBlock& b = m.block;
    const DirectionalLight& light = settings.light;
    // Shadows are fitted to the view of the last camera that paints the screen
    // (clears it to sky or colour): the main view, not an overlay on top of it
    // nor a reflection drawn into a texture.
    const Camera* shadowCamera = nullptr;
    int rank = -1;
    for (std::uint32_t ci : m.cameraOrder) {
        const Camera& c = frame.cameras[ci];
        const bool paints = c.clearFlags == ClearFlags::Sky || c.clearFlags == ClearFlags::SolidColor;
        const int rk = !c.target ? (paints ? 2 : 1) : 0;
        if (rk >= rank) {
            rank = rk;
            shadowCamera = &c;
        }
    }
    const bool anyTakesShadows = std::any_of(frame.cameras.begin(), frame.cameras.end(),
                                             [](const Camera& c) { return c.receivesShadows; });
    bool shadows = light.enabled && light.shadows && q.shadowMapSize > 0 && shadowCamera && anyTakesShadows;
    if (shadows) {
        shadows = m.shadow.resize(q.shadowMapSize, q.shadowSmooth);
        m.shadowLevel = shadows ? r.quality_ : -1;
    }
    if (!shadows) return; // no taps (zero filter): the shaders' shadow loop does not run
    const Camera& sc = *shadowCamera;
    const detail::ShadowFit fit = detail::fitShadow(sc.eyePosition(), q.shadowDistance,
                                                    lightTravel(), m.shadow.size(), kCasterReach);

    // The casters: still ones go to the cached layer, moving ones over a copy of it.
    m.stillCasters.clear();
    m.movingCasters.clear();
    std::uint64_t key = 1469598103934665603ull;
    mix(key, &fit.lightViewProjection, sizeof(fit.lightViewProjection));
    const int mapSize = m.shadow.size();
    mix(key, &mapSize, sizeof(mapSize));
    auto inBox = [&](const detail::ShadowFit& box, size_t i, glm::vec4& c) {
        c = box.lightViewProjection * glm::vec4(m.info[i].centre, 1.0f);
        const float margin = 1.0f + m.info[i].radius / box.radius;
        return std::abs(c.x) <= margin && std::abs(c.y) <= margin;
    };
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        const ItemInfo& info = m.info[i];
        if (info.radius < 0.0f || !item.castShadows || !(sc.cullingMask & layerBit(item.layer))) continue;
        if (item.material->transparent()) continue;
        glm::vec4 c;
        if (!item.isStatic) {
            m.movingCasters.push_back(static_cast<std::uint32_t>(i)); // boxed below, in the box sampled
        } else if (inBox(fit, i, c)) {
            m.stillCasters.push_back(static_cast<std::uint32_t>(i));
            const Mesh* mesh = item.mesh;
            mix(key, &mesh, sizeof(mesh));
            mix(key, &item.model, sizeof(item.model));
        }
    }
    const detail::ShadowMap::StillWork work = m.shadow.planStill(fit, key, m.frameNumber);
    const detail::ShadowFit& shown = m.shadow.stillFit();
    detail::TexelRect movingTexels; // where this frame's moving casters can reach
    size_t kept = 0;
    for (std::uint32_t i : m.movingCasters) {
        glm::vec4 c;
        if (!inBox(shown, i, c)) continue;
        m.movingCasters[kept++] = i;
        movingTexels.include(detail::casterTexels(glm::vec2(c), m.info[i].radius / shown.radius, mapSize));
    }
    m.movingCasters.resize(kept);
    stats.shadowCasters = static_cast<int>(m.stillCasters.size() + m.movingCasters.size());

    glViewport(0, 0, mapSize, mapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE); // reeds and leaves are single sheets: both sides cast
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    const Shader& caster = *r.shaders_.shadowCaster();
    glUseProgram(caster.program(0));
    using Draw = detail::ShadowMap::StillWork::Draw;
    b.lightViewProjection = fit.lightViewProjection;
    m.upload();
    if (work.draw == Draw::Whole) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadow.stillFramebuffer());
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(m.stillCasters);
        stats.shadowMapRedrawn = true;
    } else if (work.draw == Draw::Part) {
        // The same casters in the same order every frame of the build, cut by triangles.
        sortCasters(m.stillCasters);
        std::vector<std::size_t>& triangles = m.casterTriangles;
        triangles.clear();
        for (std::uint32_t i : m.stillCasters) triangles.push_back(shadowCasterMesh(frame.items[i])->indexCount() / 3);
        const auto [from, to] = detail::partOf(triangles, work.part, work.parts);
        m.partCasters.assign(m.stillCasters.begin() + static_cast<std::ptrdiff_t>(from),
                             m.stillCasters.begin() + static_cast<std::ptrdiff_t>(to));
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadow.spareFramebuffer());
        if (work.part == 0) glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(m.partCasters);
        stats.shadowMapPartsDrawn = 1;
        b.lightViewProjection = shown.lightViewProjection; // the moving casters and the frame: the box shown
        m.upload();
    }
    b.shadowMatrix = shown.shadowMatrix;
    GLuint sampled = m.shadow.stillTexture();
    if (!m.movingCasters.empty()) {
        m.shadow.prepareLive(movingTexels, m.frameNumber);
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadow.framebuffer());
        drawCasters(m.movingCasters);
        sampled = m.shadow.texture();
        // The layer the frame before drew holds the same light box and still
        // casters, so it differs only in where the moving ones were then.
        if (r.movingShadowsFromLastFrame_)
            if (const GLuint last = m.shadow.lastLive(m.frameNumber)) sampled = last;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowParams = {1.0f, 1.0f / static_cast<float>(mapSize), q.shadowDistance * 0.8f, q.shadowDistance};
    shadowFilter = {static_cast<float>(q.shadowTaps), light.shadowBias / shown.depthRange,
                    1.5f * 2.0f * shown.radius / static_cast<float>(mapSize), 0.0f};
    shadowTexture = sampled;
}

// Copies of one mesh (a scatter's trees) go into the map by one instanced
// call; the order does not matter to a depth map.
void Renderer::Pass::sortCasters(std::vector<std::uint32_t>& list) {
    std::sort(list.begin(), list.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Mesh* ma = shadowCasterMesh(frame.items[a]);
        const Mesh* mb = shadowCasterMesh(frame.items[b]);
        return ma != mb ? ma < mb : a < b;
    });
}

void Renderer::Pass::drawCasters(std::vector<std::uint32_t>& list) {
    sortCasters(list);
    m.instances.clear();
    for (std::uint32_t i : list) m.instances.push_back({frame.items[i].model});
    const GLuint buffer = list.size() > 1 ? m.uploadInstances() : 0;
    for (size_t i = 0; i < list.size();) {
        const Mesh& mesh = *shadowCasterMesh(frame.items[list[i]]);
        size_t j = i + 1;
        while (j < list.size() && shadowCasterMesh(frame.items[list[j]]) == &mesh) ++j;
        glBindVertexArray(mesh.vertexArray());
        if (j - i > 1) {
            drawCopies(mesh, buffer, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i));
            stats.instances += static_cast<int>(j - i);
        } else {
            setDrawMatrix(frame.items[list[i]].model);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount()), GL_UNSIGNED_INT, nullptr);
        }
        ++stats.drawCalls;
        i = j;
    }
}

// ---------------------------------------------------------------- lighting and the screen target

void Renderer::Pass::setLighting() {
    detail::FrameBlock& b = m.block;
    const DirectionalLight& light = settings.light;
    const bool lit = light.enabled;
    b.lightDirection = glm::vec4(-lightTravel(), lit ? 1.0f : 0.0f);
    b.lightColor = glm::vec4(lit ? light.color * light.intensity : glm::vec3(0.0f), light.shadowStrength);
    b.ambientSky = settings.ambientSky;
    b.ambientGround = settings.ambientGround;
    b.fogColor = settings.fog.color;
    b.fogParams = {fogModeValue(settings.fog.mode), settings.fog.density, settings.fog.start, settings.fog.end};
}

void Renderer::Pass::prepareScreen() {
    bool anyScreen = false;
    for (const Camera& c : frame.cameras) anyScreen = anyScreen || !c.target;
    msaa = anyScreen && screenSize.x > 0 && screenSize.y > 0 && q.msaaSamples > 1 &&
           m.ensureMsaa(screenSize, q.msaaSamples);
    if (!msaa && m.msaaFbo && q.msaaSamples <= 1) m.releaseMsaa();
}

// ---------------------------------------------------------------- cameras

void Renderer::Pass::renderCamera(const Camera& cam) {
    if (!beginCamera(cam)) return;
    cullAndSort(cam, glm::vec3(m.block.cameraPosition));
    instanceBuffer = gatherCopies();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (cam.clipPlane) glEnable(GL_CLIP_DISTANCE0);
    renderOpaque(cam);
    // The sky goes after the opaque items, at the far plane behind a depth
    // test, so only the pixels nothing covers pay for it; then the
    // transparent items blend over both.
    renderSky(cam);
    renderTransparent(cam);
    glDisable(GL_CLIP_DISTANCE0);
}

bool Renderer::Pass::beginCamera(const Camera& cam) {
    const RenderTexture* rt = cam.target.get();
    const glm::ivec2 size = rt ? glm::ivec2(rt->width(), rt->height()) : screenSize;
    if (size.x <= 0 || size.y <= 0) return false;
    ++stats.cameras;
    const GLuint fbo = rt ? rt->framebuffer() : (msaa ? m.msaaFbo : screenFramebuffer());
    const glm::vec4 vp = glm::clamp(cam.viewport, glm::vec4(0.0f), glm::vec4(1.0f));
    const int x = static_cast<int>(std::lround(vp.x * static_cast<float>(size.x)));
    const int y = static_cast<int>(std::lround(vp.y * static_cast<float>(size.y)));
    const int w = std::max(1, static_cast<int>(std::lround(vp.z * static_cast<float>(size.x))));
    const int h = std::max(1, static_cast<int>(std::lround(vp.w * static_cast<float>(size.y))));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    splitScene = !rt;
    if (fbo != sceneTarget) { // the rasteriser flushed the other target's scene
        sceneTarget = fbo;
        sceneTriangles = 0;
    }
    glViewport(x, y, w, h);
    const bool partial = x != 0 || y != 0 || w != size.x || h != size.y;
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }

    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const glm::mat4 view = cam.viewMatrix();
    const glm::mat4 projection = cam.projectionMatrix(aspect);
    detail::FrameBlock& b = m.block;
    b.view = view;
    b.projection = projection;
    b.viewProjection = projection * view;
    b.skyInverse = glm::inverse(cam.baseProjection(aspect) * glm::mat4(glm::mat3(view)));
    b.cameraPosition = glm::vec4(cam.eyePosition(), frame.time);
    b.clipPlane = cam.clipPlane.value_or(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    m.upload();

    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (cam.clearFlags) {
    case ClearFlags::Sky:
    case ClearFlags::SolidColor: {
        const glm::vec4 bg = cam.clearFlags == ClearFlags::Sky && skyInFog() ? settings.fog.color : cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case ClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::Nothing: break;
    }
    return true;
}

void Renderer::Pass::cullAndSort(const Camera& cam, const glm::vec3& eye) {
    const Planes planes = frustumPlanes(m.block.viewProjection, cam.cullRect);
    const float drawDistance = cam.drawDistance > 0.0f ? std::min(cam.drawDistance, q.drawDistance) : q.drawDistance;
    m.visible.clear();
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        const ItemInfo& info = m.info[i];
        if (info.radius < 0.0f || item.shadowOnly) continue;
        if (!(cam.cullingMask & layerBit(item.layer))) {
            ++stats.culledByMask;
            continue;
        }
        const float distance = glm::length(info.centre - eye);
        if (distance - info.radius > drawDistanceFor(drawDistance, info.reachRadius)) {
            ++stats.culledByDistance;
            continue;
        }
        if (outside(planes, info.centre, info.radius)) {
            ++stats.culledByFrustum;
            continue;
        }
        const Shader& shader = item.material->shader();
        const auto variant = static_cast<std::uint32_t>(shader.activeVariant());
        const bool transparent = item.material->transparent();
        const Mesh* mesh = lodMesh(item, distance - info.radius, cam.lodScale, cam.farMeshesOnly);
        m.visible.push_back({static_cast<std::uint32_t>(i), shader.program(variant), variant,
                             item.material->renderState().queue, transparent, distance, item.material, mesh});
    }
    // Copies of one mesh in one material are drawn together by one instanced
    // call, where the nearest of them falls in the near-to-far order: first
    // they are brought together to find that distance, then everything is
    // put in drawing order with it.
    std::sort(m.visible.begin(), m.visible.end(), [](const Visible& a, const Visible& c) {
        if (a.transparent != c.transparent) return !a.transparent;
        if (a.queue != c.queue) return a.queue < c.queue;
        if (a.program != c.program) return a.program < c.program;
        if (a.material != c.material) return a.material < c.material;
        if (a.mesh != c.mesh) return a.mesh < c.mesh;
        return a.distance < c.distance;
    });
    for (size_t i = 0; i < m.visible.size();) {
        size_t j = i + 1;
        const Visible& first = m.visible[i];
        if (!first.transparent)
            while (j < m.visible.size() && m.visible[j].material == first.material && m.visible[j].mesh == first.mesh &&
                   m.visible[j].program == first.program && !m.visible[j].transparent)
                ++j;
        for (size_t k = i; k < j; ++k) m.visible[k].order = first.distance;
        i = j;
    }
    std::sort(m.visible.begin(), m.visible.end(), [](const Visible& a, const Visible& c) {
        if (a.transparent != c.transparent) return !a.transparent; // opaque first
        if (a.queue != c.queue) return a.queue < c.queue;
        if (a.transparent) return a.distance > c.distance;         // far to near
        // Opaque: by shader, then near to far so hidden pixels are rejected
        // by the depth test before they are shaded.
        if (a.program != c.program) return a.program < c.program;
        if (a.order != c.order) return a.order < c.order;
        if (a.material != c.material) return a.material < c.material;
        if (a.mesh != c.mesh) return a.mesh < c.mesh;
        return a.distance < c.distance;
    });
    // Where the transparent items start.
    m.firstTransparent = static_cast<size_t>(
        std::find_if(m.visible.begin(), m.visible.end(), [](const Visible& v) { return v.transparent; }) -
        m.visible.begin());
}

// Marks each run of two or more opaque copies (same mesh, material and
// shader, next to each other after cullAndSort) and sends their matrices in
// one upload; returns the buffer (0 when there are no copies).
GLuint Renderer::Pass::gatherCopies() {
    m.instances.clear();
    for (size_t i = 0; i < m.firstTransparent;) {
        Visible& first = m.visible[i];
        size_t j = i + 1;
        while (j < m.firstTransparent && m.visible[j].material == first.material && m.visible[j].mesh == first.mesh &&
               m.visible[j].program == first.program)
            ++j;
        first.copies = static_cast<std::uint32_t>(j - i);
        if (j - i > 1) {
            first.firstInstance = static_cast<std::uint32_t>(m.instances.size());
            for (size_t k = i; k < j; ++k)
                m.instances.push_back({frame.items[m.visible[k].item].model});
        }
        i = j;
    }
    return m.instances.empty() ? 0 : m.uploadInstances();
}

void Renderer::Pass::drawItem(const Visible& v, GLuint& program, const Material*& material, bool invertCulling,
                              GLuint copiesFrom) {
    const DrawItem& item = frame.items[v.item];
    if (v.program != program) {
        glUseProgram(v.program);
        program = v.program;
        material = nullptr;
    }
    if (v.material != material) {
        v.material->apply(v.variant);
        detail::applyRenderState(v.material->renderState(), v.material->transparent(), invertCulling);
        material = v.material;
    }
    glBindVertexArray(v.mesh->vertexArray());
    ++stats.drawCalls;
    if (copiesFrom && v.copies > 1) {
        drawCopies(*v.mesh, copiesFrom, v.firstInstance, v.copies);
        stats.instances += static_cast<int>(v.copies);
        submitted(v.mesh->triangleCount() * v.copies);
        return;
    }
    setDrawMatrix(item.model);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(v.mesh->indexCount()), GL_UNSIGNED_INT, nullptr);
    submitted(v.mesh->triangleCount());
}

// Hands a screen pass's scene to the rasteriser's workers once it holds a
// part's worth of triangles (kTrianglesPerScene); the draws after it go to
// the next.
void Renderer::Pass::submitted(std::size_t triangles) {
    stats.triangles += triangles;
    sceneTriangles += triangles;
    if (!splitScene || r.trianglesPerScene_ == 0 || sceneTriangles < r.trianglesPerScene_) return;
    glFlush();
    sceneTriangles = 0;
}

void Renderer::Pass::renderOpaque(const Camera& cam) {
    GLuint program = 0;
    const Material* material = nullptr;
    for (size_t i = 0; i < m.firstTransparent;) {
        const Visible& v = m.visible[i];
        drawItem(v, program, material, cam.invertCulling, instanceBuffer);
        i += instanceBuffer ? v.copies : 1;
    }
}

void Renderer::Pass::renderSky(const Camera& c) {
    const Material* sky = c.skyMaterial ? c.skyMaterial.get() : settings.skyMaterial.get();
    if (c.clearFlags != ClearFlags::Sky || !sky || skyInFog()) return; // fogged, it is the clear colour
    const size_t variant = sky->shader().activeVariant();
    glDisable(GL_CLIP_DISTANCE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(sky->shader().program(variant));
    sky->apply(variant);
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    if (c.clipPlane) glEnable(GL_CLIP_DISTANCE0);
}

void Renderer::Pass::renderTransparent(const Camera& cam) {
    GLuint program = 0;
    const Material* material = nullptr;
    for (size_t i = m.firstTransparent; i < m.visible.size(); ++i)
        drawItem(m.visible[i], program, material, cam.invertCulling);
}

// ---------------------------------------------------------------- end of frame

void Renderer::Pass::resolveScreen() {
    if (!msaa) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screenFramebuffer());
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, screenSize.x, screenSize.y, 0, 0, screenSize.x, screenSize.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void Renderer::Pass::restoreState() { restoreScreenState(screenSize); }

// ---------------------------------------------------------------- warming up

// The software rasteriser makes a program's machine code for each state it is
// drawn in (the target's format and samples, depth, blending, culling, the
// bound textures' kinds, the vertex layout, instanced or not) at its first
// draw there. The library warms each program in a plain state; the rest cost
// a scene's first frame (a tenth of the menu's, and a fifth of its shadow
// pass). Each call draws, with a mesh of one triangle squeezed to a point (so
// nothing shows), what a frame draws: singly and as two instanced copies.
bool Renderer::warmUp(const Material* material, glm::ivec2 screenSize) {
    Impl& m = *impl_;
    if (!initialised_ || !shaders_.builtinsReady()) return false;
    if (!m.warmMesh) {
        MeshData one;
        one.vertices.resize(3);
        one.vertices[1].position = glm::vec3(1.0f, 0.0f, 0.0f);
        one.vertices[2].position = glm::vec3(0.0f, 1.0f, 0.0f);
        one.indices = {0, 1, 2};
        m.warmMesh = Mesh::create(one, "warm-up triangle");
        if (!m.warmMesh) return false;
    }
    const glm::mat4 point(0.0f);
    m.instances.assign(2, Instance{point});
    const GLuint copies = m.uploadInstances();
    auto drawBoth = [&] {
        glBindVertexArray(m.warmMesh->vertexArray());
        setDrawMatrix(point);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        drawCopies(*m.warmMesh, copies, 0, 2);
    };
    const QualityLevel& q = qualitySettings();
    if (!material) {
        // The casters, as renderShadows draws them into the still layer.
        if (q.shadowMapSize <= 0 || !m.shadow.texture()) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadow.stillFramebuffer());
        glViewport(0, 0, m.shadow.size(), m.shadow.size());
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(shaders_.shadowCaster()->program(0));
        drawBoth();
        glDisable(GL_POLYGON_OFFSET_FILL);
        m.shadow.invalidate(); // whatever the layers held is drawn again
    } else {
        // A camera's pass: into the anti-aliased target when the level has one.
        const bool msaa = q.msaaSamples > 1 && m.msaaFbo && m.msaaSize == screenSize;
        glBindFramebuffer(GL_FRAMEBUFFER, msaa ? m.msaaFbo : screenFramebuffer());
        glViewport(0, 0, std::max(screenSize.x, 1), std::max(screenSize.y, 1));
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glActiveTexture(GL_TEXTURE0 + detail::kShadowMapUnit);
        glBindTexture(GL_TEXTURE_2D, q.shadowMapSize > 0 ? m.shadow.stillTexture() : 0);
        const size_t variant = material->shader().activeVariant();
        glUseProgram(material->shader().program(variant));
        material->apply(variant);
        detail::applyRenderState(material->renderState(), material->transparent(), false);
        drawBoth();
    }
    restoreScreenState(screenSize);
    return true;
}

// The state the rest of the frame (the interface, a capture) expects after
// the renderer has drawn: the screen bound whole, no tests, no program.
void Renderer::restoreScreenState(glm::ivec2 screenSize) {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
    glViewport(0, 0, screenSize.x, screenSize.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glUseProgram(0);
    glBindVertexArray(0);
}

} // namespace engine::render
