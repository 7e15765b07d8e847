#pragma once
// Renderer: draws a RenderFrame (cameras + draw items) with the current
// quality level: one shadow pass for the directional light, then every camera
// in depth order into its target (the screen or a render texture). Each pass
// is one function (listed at the top of the frame's section in renderer.cpp),
// so a new one (the first-person gun over the view, say) slots in by name.
//
// Owns: the built-in shaders, the frame uniform buffer, the shadow map, the
// multisampled screen target used for anti-aliasing, and scratch lists reused
// every frame (no allocation per frame once they have grown).
// Per camera: clear by its flags, draw opaque items sorted by queue, shader
// and distance (near first, so the depth test rejects hidden pixels before
// they are shaded), then the sky behind whatever is not covered, then
// transparent items far to near. Opaque copies of one mesh in one material
// (a scatter's reeds, the trees along a shore) are drawn by one instanced
// call, at the place of their nearest copy in that order; the shadow map's
// casters likewise. An item is left out
// when its layer is not in the camera's mask, it lies beyond the quality's
// draw distance (or the camera's own, when shorter; stretched for large
// items, drawDistanceFor in render_list.h), or outside the view
// (or outside the camera's cull rectangle, when it narrows the view);
// an item with a far mesh is drawn with it by the cameras it is far from
// and by those that draw far meshes only (render_list.h, lodMesh). The shadow map covers the view of the
// last camera that paints the screen, up to the quality's shadow distance;
// its casters are the items that camera's mask lets through. It is drawn
// first, and only when a camera of the frame receives shadows; a camera that
// does not (Camera::receivesShadows) binds no shadow map, so it never waits
// for the shadow pass to finish. Casters marked
// static are drawn once into a cached layer, kept while the light's box and
// those casters stay the same; only the moving ones are drawn every frame,
// with their far mesh when they have one (render_list.h, shadowCasterMesh).
// Frames are numbered (frameNumber()); a camera's target texture made a
// frame late (render_texture.h) learns the number before any camera draws,
// so materials sample the picture the frame before drew while the frame
// draws the next; one redrawn every few frames (RenderTexture::drawsIn)
// has its cameras skipped in the frames between.
// "The screen" is screenFramebuffer() (screen_target.h): the window's own
// framebuffer, or the picture a full-screen window draws at the game's
// resolution. GL state: render() sets what it needs and leaves the screen's
// framebuffer bound with depth test, blending and culling off; whoever draws
// after it (the GUI) sets its own state.
// Callers must not: call render() without the GL context current, or destroy
// the window before shutdown() and before every mesh, texture and material.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/quality.h"
#include "engine/render/render_list.h"
#include "engine/render/shader_library.h"

namespace engine::render {

class Material;

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;          // item draws, sky and shadow draws included; an instanced call counts once
    int instances = 0;          // copies drawn by instanced calls (shadow passes included)
    std::size_t triangles = 0;  // submitted in camera passes
    int culledByMask = 0;
    int culledByDistance = 0;
    int culledByFrustum = 0;
    int shadowCasters = 0;
    bool shadowMapRedrawn = false; // the still casters were drawn again (first frame, light box or casters changed)
    int shadowMapPartsDrawn = 0;   // parts of a new still layer drawn behind the one shown (the box took a step)
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL 3.3 core context. False with a log line when the
    // built-in shaders cannot be made.
    bool init();
    // The same without the built-in shaders, for a program whose first frames
    // draw no 3D (a splash): they come from buildNextShader(), one per call,
    // or all at once from ensureShaders() (render() calls it when a frame has
    // cameras). False with a log line when the context is unusable.
    bool initWithoutShaders();
    bool shadersReady() const { return shaders_.builtinsReady(); }
    // Builds one more program of the built-in shaders (a variant; a shader is
    // there once all its variants are); false (logged) when it fails.
    bool buildNextShader();
    bool ensureShaders();
    void shutdown();
    bool initialised() const { return initialised_; }

    ShaderLibrary& shaders() { return shaders_; }

    void setQuality(int level);
    int quality() const { return quality_; }
    // On: a frame with moving shadow casters samples the shadows the frame
    // before drew over the same cached layer (those casters where they were
    // a frame ago) while it draws its own for the next frame, so no draw
    // waits for the shadow pass; off (the default): every frame samples its
    // own. Either way a changed light box or still caster, and the first
    // frame with moving casters, show at once.
    void setMovingShadowsFromLastFrame(bool on) { movingShadowsFromLastFrame_ = on; }
    const QualityLevel& qualitySettings() const { return qualityLevel(quality_); }
    // How many triangles a camera's pass into the screen hands the software
    // rasteriser at a time (renderer.cpp, kTrianglesPerScene): each part is
    // rasterised by its worker threads while the next is submitted, instead
    // of the whole pass after it. 0: a pass in one part. A pass into a
    // texture is never split. Splitting never changes what is drawn, only when.
    void setTrianglesPerScene(std::size_t triangles) { trianglesPerScene_ = triangles; }
    std::size_t trianglesPerScene() const { return trianglesPerScene_; }
    // Side of the shadow map in pixels as allocated for the last frame that
    // drew shadows at the current level (0 before then or without shadows).
    int shadowMapSize() const;
    // Makes the shadow map and the anti-aliased screen target that a frame
    // of `screenSize` at the current level draws with, so the first frame of
    // a scene does not allocate and clear them (tens of megabytes at the
    // higher levels): a layer of the shadow map a call (a loading screen
    // calls it a frame until targetsReadyFor()); a frame drawn before they
    // are all made makes the rest. False when either cannot be made (logged;
    // the frame then does without, as it would have). The GL bindings are
    // left as found.
    bool prepareTargets(glm::ivec2 screenSize);
    // Whether a frame of `screenSize` at the current level would find both made.
    bool targetsReadyFor(glm::ivec2 screenSize) const;

    // Makes the driver build now the code a frame's draws in `material`
    // (null: the shadow casters into the shadow map) need at the current
    // level, drawing nothing that shows, so a scene's first frame does not
    // (for a loading screen's frames: one material a frame). Needs the
    // shaders, and prepareTargets() for the level's targets; false when
    // there is nothing to warm (no shadow map at this level, say). GL state
    // is left as render() leaves it.
    bool warmUp(const Material* material, glm::ivec2 screenSize);

    // Draws the frame into the screen (default framebuffer of screenSize) and
    // the cameras' render textures. Read the screen back before swapping.
    void render(const RenderFrame& frame, glm::ivec2 screenSize);
    const RenderStats& stats() const { return stats_; }
    // The number of the last frame render() drew (they count from 1; 0
    // before the first), as it hands them to the render textures it draws
    // into (render_texture.h, a frame late).
    std::uint64_t frameNumber() const;

private:
    static void restoreScreenState(glm::ivec2 screenSize);
    struct Impl;
    struct Pass; // one frame's passes, see renderer.cpp
    std::unique_ptr<Impl> impl_;
    ShaderLibrary shaders_;
    int quality_ = 3;
    bool movingShadowsFromLastFrame_ = false;
    std::size_t trianglesPerScene_;
    bool initialised_ = false;
    bool shaderFailure_ = false;
    RenderStats stats_;
};

} // namespace engine::render
