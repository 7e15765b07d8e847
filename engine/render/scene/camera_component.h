#pragma once
// Camera: the scene-object view the render system draws each frame. It sits
// on an object and looks along that object's forward (local -Z) with its up;
// the object's scale is ignored.
//
// Owns: its editor fields, a run-time target texture (shared with whoever
// made it) and the render::Camera it last built from its transform. The
// world-to-camera and projection overrides let a planar mirror drive a
// camera of its own; they stay until reset.
// Screen points are drawable pixels with the origin at the top-left corner
// and y pointing down, as the input snapshot and the GUI have them.
// Callers must not: keep a target texture alive past RenderSystem::shutdown()
// (the render system drops the ones its cameras hold), or rely on pixel
// sizes before the first frame when no window exists (1280x720 is assumed).
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/render/camera.h"
#include "engine/render/scene/ray.h"

namespace engine {

namespace render {
class RenderTexture;
}

// What a camera paints before it draws; the numbers are the scene file's.
enum class CameraClearFlags : int {
    Skybox = 0,     // the scene's sky (the background colour when there is none)
    SolidColor = 1, // backgroundColor
    Depth = 2,      // keep the colour of cameras drawn before, clear depth
    Nothing = 3,    // keep both
};
ENGINE_DECLARE_NAMED_ENUM(CameraClearFlags);

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f; // lower depths draw first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask = -1; // a bit per layer; -1 draws every layer
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in world units

    // Run time: null draws to the screen.
    std::shared_ptr<render::RenderTexture> targetTexture;
    // Swaps front and back faces while this camera draws (a mirrored view).
    bool invertCulling = false;
    // Run time: whether its lit items take the light's shadows (render::Camera's).
    bool receivesShadows = true;
    // Run time, render::Camera's: distances stretched when picking far
    // meshes (or far meshes at any distance), a draw distance of its own (0:
    // the quality level's) and the part of the view whose items are drawn
    // (device coordinates).
    float lodScale = 1.0f;
    bool farMeshesOnly = false;
    float drawDistance = 0.0f;
    glm::vec4 cullRect{-1.0f, -1.0f, 1.0f, 1.0f};

    static void describe(TypeBuilder<Camera>& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // The first active, enabled camera on an object tagged "MainCamera"; null when none.
    static Camera* main(const World& world);

    // ---- matrices ----
    // From the object's transform unless an override is set.
    glm::mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const glm::mat4& view) { viewOverride_ = view; }
    void resetWorldToCameraMatrix() { viewOverride_.reset(); }
    glm::mat4 projectionMatrix() const;
    void setProjectionMatrix(const glm::mat4& projection) { projectionOverride_ = projection; }
    void resetProjectionMatrix() { projectionOverride_.reset(); }
    // Width over height: the override, else the target's (texture or screen).
    float aspect() const;
    void setAspect(float widthOverHeight) { aspectOverride_ = widthOverHeight; }
    void resetAspect() { aspectOverride_.reset(); }
    // Pixels of what the camera draws into: its texture, else the screen.
    glm::ivec2 pixelSize() const;

    // The renderer's description of this camera, rebuilt from the transform
    // and fields now (the render system draws exactly this each frame).
    const render::Camera& renderCamera() const;
    // Drops the target texture (also from the built description); the render
    // system calls it at shutdown, while GL can still free the texture.
    void releaseTarget();

    // ---- screen and world ----
    // From the near plane through a screen point, away from the camera.
    Ray screenPointToRay(glm::vec2 screenPoint) const;
    // Viewport points run 0..1 across the view, (0, 0) at the top-left corner.
    Ray viewportPointToRay(glm::vec2 viewportPoint) const;
    // x, y in screen pixels; z the distance in front of the camera along its
    // forward (negative behind it, where x and y mean nothing).
    glm::vec3 worldToScreenPoint(glm::vec3 worldPoint) const;
    glm::vec3 worldToViewportPoint(glm::vec3 worldPoint) const;
    // The world point at screen x, y and z units in front of the camera.
    glm::vec3 screenToWorldPoint(glm::vec3 screenPoint) const;

private:
    std::optional<glm::mat4> viewOverride_;
    std::optional<glm::mat4> projectionOverride_;
    std::optional<float> aspectOverride_;
    mutable render::Camera built_;
};

} // namespace engine
