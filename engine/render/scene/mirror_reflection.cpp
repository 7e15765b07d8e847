#include "engine/render/scene/mirror_reflection.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/quality_settings.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/quality.h"
#include "engine/render/render_texture.h"
#include "engine/render/scene/camera_component.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/render_system.h"

namespace engine {

// The reflection camera and the material are not fields: they are made or looked up at run time.
void MirrorReflection::describe(TypeBuilder<MirrorReflection>& t) {
    t.field("m_TextureSize", &MirrorReflection::m_TextureSize)
        .field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
        .field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers)
        .field("cam", &MirrorReflection::cam)
        .field("enableMirrorReflection", &MirrorReflection::enableMirrorReflection)
        .field("alpha", &MirrorReflection::alpha);
}

// The search runs only while the cached reference is empty; a search that finds nothing leaves it
// empty, so the next call looks again.
MirrorReflection* MirrorReflection::instance(const World& world) {
    if (MirrorReflection* m = instance_.get()) return m;
    MirrorReflection* found = world.findObjectOfType<MirrorReflection>();
    instance_ = found;
    return found;
}

void MirrorReflection::awake() {
    if (!id_) id_ = nextId_++;
    findMaterial();
}

// The water's own material: the one shared material its renderer draws with,
// so every map's water (they share it) shows the reflection.
bool MirrorReflection::findMaterial() {
    if (oceanMaterial) return true;
    auto* rs = world().service<RenderSystem>();
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (!rs || !renderer || !rs->ready() || !renderer->resolve(*rs) || renderer->parts().empty()) return false;
    oceanMaterial = rs->material(renderer->parts().front().material->name());
    materialGeneration_ = rs->generation();
    return oceanMaterial != nullptr;
}

// The level the frame is drawn at: the render system hands the renderer
// QualitySettings' level before it draws.
int MirrorReflection::qualityLevelNow() const {
    if (const auto* q = world().service<QualitySettings>()) return render::clampQuality(q->level());
    if (auto* rs = world().service<RenderSystem>()) return rs->renderer().quality();
    return 3;
}

int MirrorReflection::wantedTextureSize() const {
    return std::min(m_TextureSize, render::qualityLevel(qualityLevelNow()).reflectionSize);
}

void MirrorReflection::onEnable() {
    if (auto* rs = world().service<RenderSystem>()) rs->enlist(*this);
}

void MirrorReflection::lateUpdate() {
    if (!cam) cam = Camera::main(world());
}

void MirrorReflection::followViewer() {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    findMaterial();
    const int size = wantedTextureSize();
    // With no mirror pass at this quality the water keeps its blend but not the reflection.
    const bool reflect = enableMirrorReflection && size > 0;
    int lod = (enableMirrorReflection ? 200 : 100) + (alpha < 1.0f ? 50 : 0);
    if (size <= 0) lod = std::min(lod, alpha < 1.0f ? 150 : 100);
    if (oceanMaterial) {
        oceanMaterial->shader().setMaximumLod(lod);
        oceanMaterial->setFloat("_Alpha", alpha);
    }
    // Nothing reads the texture while the water shows the sky's colours, so
    // the reflection camera rests instead of drawing the marsh for nobody.
    if (Camera* rc = m_ReflectionCamera.get()) rc->setEnabled(reflect);
    if (!reflect) return;

    if (!cam) cam = Camera::main(world());
    Camera* viewer = cam.get();
    if (!oceanMaterial || !viewer) return;

    Camera* reflection = createMirrorObjects(*viewer);
    if (!reflection) return;
    const glm::vec3 pos = transform().position();
    const glm::vec3 n = transform().up();
    copyCameraModes(*viewer, *reflection);

    const float d = -glm::dot(n, pos) - m_ClipPlaneOffset;
    const glm::mat4 mirror = render::reflectionMatrix(glm::vec4(n, d));
    const glm::vec3 oldpos = viewer->transform().position();
    const glm::vec3 newpos = glm::vec3(mirror * glm::vec4(oldpos, 1.0f));
    const glm::mat4 viewerView = viewer->worldToCameraMatrix();
    reflection->setWorldToCameraMatrix(viewerView * mirror);

    const glm::vec4 plane = render::cameraSpacePlane(reflection->worldToCameraMatrix(), pos, n, 1.0f, m_ClipPlaneOffset);
    const glm::mat4 viewerProjection = viewer->projectionMatrix();
    reflection->setProjectionMatrix(render::obliqueProjection(viewerProjection, plane));
    reflection->cullingMask = m_ReflectLayers & ~(1 << kWaterLayer);
    // Only what shows through the water is drawn, and in the coarser detail
    // its smaller texture can hold.
    reflection->cullRect = waterRect(viewerProjection * viewerView);
    reflection->lodScale = std::max(1.0f, static_cast<float>(viewer->pixelSize().y) / static_cast<float>(size));
    // At half the screen's height or less the reflection takes far meshes at
    // any distance: the fine ground the viewer stands on shows in the water
    // only as the bank it hides, and a duck beside him is a blurred blot.
    reflection->farMeshesOnly = reflection->lodScale >= kFarMeshesOnlyScale;

    Transform& rt = reflection->transform();
    const glm::vec3 euler = viewer->transform().eulerAngles();
    rt.setPosition(newpos);
    rt.setEulerAngles(glm::vec3(0.0f, euler.y, euler.z));
    rt.setPosition(oldpos);

    // Texture coordinates from clip space (scale and shift by a half), the
    // viewer's view, and the mirror's scale divided out: the water shader
    // multiplies the world point by the object's scale before the lookup.
    const glm::mat4 toTexture =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f));
    const glm::vec3 s = transform().lossyScale();
    const glm::mat4 unscale = glm::scale(glm::mat4(1.0f), 1.0f / s);
    const glm::mat4 drawnNow = toTexture * viewerProjection * viewerView * unscale;

    // The texture shows an earlier frame's picture while this frame's is
    // drawn (render_texture.h, a frame late), and at the low levels it is
    // drawn only every few frames: the picture shown is looked up through
    // the view it was drawn from, so the water shows the marsh where it was
    // then rather than a picture shifted by the turn of the view since. The
    // first frame, a new texture, another viewer, a resized screen, another
    // quality level, and a mirror new or back from resting draw at once and
    // show their own.
    projMatrix_ = drawnNow;
    if (auto* rs = world().service<RenderSystem>())
        if (const auto& texture = rs->reflectionTexture()) {
            const int level = qualityLevelNow();
            // A resized screen: another size or shape of the viewer's view.
            const glm::vec3 screen(glm::vec2(viewer->pixelSize()), viewer->aspect());
            const std::uint64_t next = rs->renderer().frameNumber() + 1;
            // Not here the frame before: new, or back from resting.
            const bool resumed = updatedFor_ + 1 < next;
            if (texture.get() != drawnInto_) pictures_[0] = pictures_[1] = {};
            if (viewer != drawnFor_ || level != drawnLevel_ || screen != drawnScreen_ || resumed)
                texture->forgetPictures();
            texture->setRedrawFrames(render::qualityLevel(level).targetRedrawFrames);
            // A picture this mirror did not see drawn (another mirror's on the
            // shared texture) has no lookup here: draw one now instead.
            if (const std::uint64_t shown = texture->pictureShownIn(next); shown != next && !lookupOf(shown))
                texture->forgetPictures();
            if (texture->drawsIn(next)) remember(next, drawnNow);
            if (const glm::mat4* lookup = lookupOf(texture->pictureShownIn(next))) projMatrix_ = *lookup;
            oceanMaterial->setTexture("_ReflectionTex", texture->colour());
            drawnInto_ = texture.get();
            drawnLevel_ = level;
            drawnScreen_ = screen;
            updatedFor_ = next;
        }
    drawnFor_ = viewer;
    oceanMaterial->setMatrix("_ProjMatrix", projMatrix_);
}

// Each picture's lookup, by the frame that draws it: the texture holds two.
void MirrorReflection::remember(std::uint64_t frame, const glm::mat4& lookup) {
    const int older = pictures_[0].frame <= pictures_[1].frame ? 0 : 1;
    const int slot = pictures_[0].frame == frame ? 0 : pictures_[1].frame == frame ? 1 : older;
    pictures_[slot] = {frame, lookup};
}

const glm::mat4* MirrorReflection::lookupOf(std::uint64_t frame) const {
    for (const DrawnPicture& p : pictures_)
        if (p.frame == frame && frame != 0) return &p.lookup;
    return nullptr;
}

// Where the water can show on the viewer's screen (device coordinates): its
// renderer's bounds projected, widened by the most the water shader bends
// its lookup. The texture is sampled at each water pixel's own place on the
// screen, so nothing the reflection draws outside that is ever seen. The
// whole view when the bounds reach behind the viewer.
glm::vec4 MirrorReflection::waterRect(const glm::mat4& viewerViewProjection) {
    const glm::vec4 whole(-1.0f, -1.0f, 1.0f, 1.0f);
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (!renderer || renderer->parts().empty()) return whole;
    render::Bounds local;
    for (const MeshRenderer::Part& part : renderer->parts())
        if (part.mesh) local.include(part.mesh->bounds());
    if (!local.valid()) return whole;
    const glm::mat4 toClip = viewerViewProjection * transform().localToWorld();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                          (corner & 4) ? local.max.z : local.min.z);
        const glm::vec4 c = toClip * glm::vec4(p, 1.0f);
        if (c.w <= 1e-4f) return whole;
        lo = glm::min(lo, glm::vec2(c) / c.w);
        hi = glm::max(hi, glm::vec2(c) / c.w);
    }
    // The lookup moves by up to _Distortion of the texture (twice that in device units) each way.
    const float bend = 2.0f * (oceanMaterial ? oceanMaterial->getFloat("_Distortion").value_or(0.0f) : 0.0f);
    lo = glm::max(lo - bend, glm::vec2(-1.0f));
    hi = glm::min(hi + bend, glm::vec2(1.0f));
    return {lo.x, lo.y, hi.x, hi.y};
}

std::shared_ptr<render::RenderTexture> MirrorReflection::makeTexture(int size) const {
    return render::RenderTexture::create(size, size, "__MirrorReflection" + std::to_string(id_), 16,
                                         /*aFrameLate=*/true);
}

void MirrorReflection::ensureTexture() {
    auto* rs = world().service<RenderSystem>();
    if (!rs || !rs->ready()) return;
    std::shared_ptr<render::RenderTexture>& texture = rs->reflectionTexture();
    const int size = wantedTextureSize();
    if (size > 0 && (!texture || texture->width() != size))
        texture = prepared_ && prepared_->width() == size ? std::move(prepared_) : makeTexture(size);
    prepared_.reset();
}

// The software rasteriser clears a texture's memory as it makes it (a
// couple of milliseconds of page faults at 256 texels square): behind the
// loading bar, not in the frame that first shows the water. The mirror
// keeps it until then: a mirror of the scene being replaced (a level
// started again) drops the shared one as it goes.
void MirrorReflection::prepare() {
    if (!id_) id_ = nextId_++;
    auto* rs = world().service<RenderSystem>();
    if (!enableMirrorReflection || !rs || !rs->ready()) return;
    if (const int size = wantedTextureSize(); size > 0) prepared_ = makeTexture(size);
}

Camera* MirrorReflection::createMirrorObjects(Camera& viewer) {
    ensureTexture();
    if (!m_ReflectionCamera) {
        GameObject& o = world().createObject(
            "Mirror Refl Camera id" + std::to_string(id_) + " for " + viewer.gameObject().name(), &gameObject().scene());
        Camera* c = o.addComponent<Camera>();
        m_ReflectionCamera = c;
        o.addComponent<ReflectionCameraControl>();
    }
    Camera* c = m_ReflectionCamera.get();
    if (auto* control = c->gameObject().getComponent<ReflectionCameraControl>()) control->assignTarget();
    c->depth = viewer.depth - 1.0f;
    c->fieldOfView = viewer.fieldOfView;
    c->transform().setPositionAndRotation(transform().position(), transform().rotation());
    return c;
}

// The reflection draws what the viewer would: the same clear, planes and lens.
void MirrorReflection::copyCameraModes(const Camera& v, Camera& d) const {
    d.clearFlags = v.clearFlags;
    d.backgroundColor = v.backgroundColor;
    d.farClipPlane = v.farClipPlane;
    d.nearClipPlane = v.nearClipPlane;
    d.orthographic = v.orthographic;
    d.fieldOfView = v.fieldOfView;
    // Set explicitly because the target is square while the picture must keep the viewer's
    // proportions.
    d.setAspect(v.aspect());
    d.orthographicSize = v.orthographicSize;
}

void MirrorReflection::onDisable() {
    if (auto* rs = world().service<RenderSystem>()) {
        rs->delist(*this);
        rs->reflectionTexture().reset();
    }
    if (Camera* c = m_ReflectionCamera.get()) {
        c->targetTexture.reset();
        if (!c->gameObject().destroying()) world().destroy(c->gameObject());
    }
    m_ReflectionCamera = nullptr;
    releaseWater();
}

// The water material outlives the scene (every scene's water shares it): when
// the last mirror on it goes, it shows the sky's colours again, as it does
// before any mirror, instead of the last reflection of a scene that is gone
// through that scene's matrix.
void MirrorReflection::releaseWater() {
    // The material belongs to the render system: after its shutdown (a world
    // closing down) there is nothing left to put back.
    const auto* rs = world().service<RenderSystem>();
    if (!oceanMaterial || !rs || !rs->ready() || rs->generation() != materialGeneration_) return;
    for (const MirrorReflection* other : world().findObjectsOfType<MirrorReflection>())
        if (other != this && other->isActiveAndEnabled() && other->oceanMaterial == oceanMaterial) return;
    oceanMaterial->shader().setMaximumLod(100);
    oceanMaterial->setFloat("_Alpha", 1.0f);
    oceanMaterial->setTexture("_ReflectionTex", nullptr);
}

// ---------------------------------------------------------------- the reflection camera

void ReflectionCameraControl::onEnable() {
    // The renderer swaps the winding only while this camera draws, so the
    // views drawn after it cull as usual.
    if (auto* c = gameObject().getComponent<Camera>()) {
        c->invertCulling = true;
        c->receivesShadows = false;
    }
}

void ReflectionCameraControl::assignTarget() {
    auto* c = gameObject().getComponent<Camera>();
    auto* rs = world().service<RenderSystem>();
    if (!c || !rs) return;
    c->invertCulling = true;
    c->receivesShadows = false;
    c->targetTexture = rs->reflectionTexture();
}

void ReflectionCameraControl::onDestroy() {
    if (auto* c = gameObject().getComponent<Camera>()) {
        c->invertCulling = false;
        c->receivesShadows = true;
    }
}

} // namespace engine
