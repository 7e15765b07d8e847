#pragma once
// MirrorReflection: a live planar reflection for a flat water surface. It sits
// on the water's object: the object's position is a point of the mirror plane
// and its up vector the plane's normal. As each frame is drawn (the render
// system calls followViewer() before it draws: after every update and late
// update, so the viewer is where it will be drawn from, and in the frame that
// activates its scene after the start()s) it keeps a hidden reflection camera
// in step with the viewing camera (mirrored in the plane, with an oblique near
// plane so nothing under the surface is drawn) and hands the water material
// "_ReflectionTex", "_ProjMatrix" and "_Alpha". The water shader's level of detail follows the mirror: 200 with
// the reflection, 100 without, plus 50 while `alpha` < 1 (blended); the
// quality level caps it, and the lowest level draws no mirror pass at all.
//
//   {"type": "MirrorReflection", "fields": {"m_ReflectLayers": -17}}
//
// The reflection camera draws only the items that can show through the
// water (its cull rectangle is the water's bounds on the viewer's screen),
// and picks far meshes sooner, as its texture is smaller than the screen
// (lodScale: the screen's height over the texture's); at half the screen's
// height or less (kFarMeshesOnlyScale) it draws far meshes at any distance.
//
// ReflectionCameraControl sits on the reflection camera: while that camera
// draws, back faces and front faces swap (the mirrored view turns every
// triangle's winding round), and after each of its renders its target is the
// shared reflection texture. The reflection takes no shadows: in its small,
// rippled texture they do not show, and without them it is drawn before the
// shadow map and never waits for it (renderer.h).
//
// Owns: its reflection camera's object (destroyed when the mirror is
// disabled). All mirrors of a world share one square texture, kept by the
// RenderSystem (so it dies with GL); disabling any mirror drops it and the
// next enabled mirror makes a new one. The texture is a frame late
// (render_texture.h): the water shows the picture an earlier frame drew,
// through that frame's view, while the frame draws the next, so the main
// view never waits for the mirror pass. It is drawn again every few frames
// as the quality level says (targetRedrawFrames: every second frame at the
// low levels); in between the water keeps the latest picture, still looked
// up through the view it was drawn from, so it stays in place on the water
// as the viewer turns. The first frame, a new texture, another viewer, a
// resized screen, another quality level, and a mirror new or back from
// resting (its switch, the quality) draw at once and show their own
// picture. Its edge is the smaller of m_TextureSize and the quality level's
// reflection size; a quality change makes a new one of the new size. When the last mirror on the water
// material is disabled (its scene unloaded, say), the material goes back to
// the sky's colours: level of detail 100, opaque, no reflection texture.
// Callers must not: give the water object a non-unit up vector by shearing
// it, or expect the reflection without a RenderSystem (the matrices and the
// material values are still kept up to date).
#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"

#include <cstdint>

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

namespace render {
class Material;
class RenderTexture;
}
class Camera;

// A reflection whose texture is at most this many times smaller than the
// screen (in height) draws far meshes at any distance.
constexpr float kFarMeshesOnlyScale = 2.0f;

class MirrorReflection : public Component {
public:
    int m_TextureSize = 512;
    float m_ClipPlaneOffset = 0.1f;
    int m_ReflectLayers = -1; // layer 4 (the water) is always left out
    Ref<Camera> m_ReflectionCamera;
    render::Material* oceanMaterial = nullptr; // the shared water material, from the renderer beside it
    Ref<Camera> cam;                           // the viewing camera; the main camera when unset
    bool enableMirrorReflection = true;
    float alpha = 1.0f;

    static constexpr int kWaterLayer = 4;

    static void describe(TypeBuilder<MirrorReflection>& t);
    void prepare() override;
    void awake() override;
    void onEnable() override;
    // Picks the viewer (the main camera unless `cam` is set), also where
    // nothing draws: a fly-over lends its camera in between and gives this
    // one back.
    void lateUpdate() override;
    void onDisable() override;
    // The render system's call as it starts drawing a frame (see above).
    void followViewer();

    // The cached one, else the first active mirror in the loaded scenes.
    static MirrorReflection* instance(const World& world);
    static float sgn(float a) { return a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f); }

    // The material's lookup matrix as the last frame drawn made it: the view of
    // the earlier frame whose picture the water shows, else this frame's.
    const glm::mat4& lastProjMatrix() const { return projMatrix_; }
    int id() const { return id_; }
    // The texture prepare() made, until the mirror's first frame takes it.
    std::shared_ptr<const render::RenderTexture> preparedTexture() const { return prepared_; }

private:
    bool findMaterial();
    Camera* createMirrorObjects(Camera& viewer);
    // The shared texture, of the size the quality level wants: the one
    // prepare() made when it has that size.
    void ensureTexture();
    std::shared_ptr<render::RenderTexture> makeTexture(int size) const;
    void copyCameraModes(const Camera& source, Camera& destination) const;
    int wantedTextureSize() const;
    void releaseWater();
    glm::vec4 waterRect(const glm::mat4& viewerViewProjection);

    int qualityLevelNow() const;
    void remember(std::uint64_t frame, const glm::mat4& lookup);
    const glm::mat4* lookupOf(std::uint64_t frame) const;

    int id_ = 0;
    unsigned materialGeneration_ = 0; // the render system's generation oceanMaterial was found in
    glm::mat4 projMatrix_{1.0f};
    // The pictures drawn since the last cut: into which texture, for which
    // viewer, screen and quality level, and each looked up through which
    // matrix (by the frame that drew it; frame 0: none).
    struct DrawnPicture {
        std::uint64_t frame = 0;
        glm::mat4 lookup{1.0f};
    };
    DrawnPicture pictures_[2];
    std::shared_ptr<render::RenderTexture> prepared_; // made behind the loading bar, until the first frame
    const render::RenderTexture* drawnInto_ = nullptr;
    const Camera* drawnFor_ = nullptr;
    int drawnLevel_ = -1;
    glm::vec3 drawnScreen_{0.0f}; // the viewer's pixels across, down, and its aspect
    std::uint64_t updatedFor_ = 0; // the frame the last followViewer() set the water up for
    static inline Ref<MirrorReflection> instance_;
    static inline int nextId_ = 1;
};

class ReflectionCameraControl : public Component {
public:
    static void describe(TypeBuilder<ReflectionCameraControl>&) {}
    void onEnable() override;
    void onDestroy() override;
    // Points the camera at the shared reflection texture: its mirror calls
    // it as each frame is drawn, after making a texture of a new size if the
    // quality level asks for one, so the camera draws into the texture the
    // water shows in that same frame.
    void assignTarget();
};

} // namespace engine
