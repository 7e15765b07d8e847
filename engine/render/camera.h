#pragma once
// Camera: a plain description of one view the renderer draws in a frame, and
// the matrix helpers a planar mirror needs (reflection matrix, camera-space
// plane, oblique near plane).
//
// Owns: nothing but values (the target render texture is shared). Cameras
// look down their local -Z with +Y up, as GL does; `rotation` turns that frame
// into the world. A camera renders in order of `depth` (lowest first), only
// the draw items whose layer bit is in `cullingMask`.
// Callers must not: give a view or projection override that is not invertible,
// or set nearClip <= 0 for a perspective camera (it is raised to 0.001).
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

class Material;
class RenderTexture;

enum class ClearFlags : std::uint8_t {
    Sky,         // colour from the sky material (solid background colour when none), depth cleared
    SolidColor,  // colour = backgroundColor, depth cleared
    DepthOnly,   // keep the colour drawn by earlier cameras, clear depth
    Nothing,     // keep both
};

constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr std::uint32_t layerBit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
}

struct Camera {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // When set, used as the world-to-camera matrix instead of position/rotation
    // (the eye position for fog, shadows and distance culling is then taken from it).
    std::optional<glm::mat4> viewOverride;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    std::optional<float> aspectOverride;        // width / height; default from the target
    std::optional<glm::mat4> projectionOverride; // e.g. an oblique projection

    float depth = 0.0f;
    ClearFlags clearFlags = ClearFlags::Sky;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = kAllLayers;
    std::shared_ptr<RenderTexture> target;        // null: the screen
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};   // x, y, width, height as fractions of the target
    std::shared_ptr<Material> skyMaterial;        // overrides the frame's sky for this camera
    // World-space plane (n, d); only points with dot(n, p) + d >= 0 are drawn.
    std::optional<glm::vec4> clipPlane;
    // Swaps front and back faces while this camera draws (a mirrored view).
    bool invertCulling = false;
    // Whether its lit items take the light's shadows. A view that does not
    // (a small reflection, where they would not show) never waits for the
    // shadow map, and one drawn before any that do is drawn before it.
    bool receivesShadows = true;
    // Distances count this many times over when choosing an item's cheaper
    // mesh (render_list.h, lodMesh): above 1, far meshes come sooner.
    float lodScale = 1.0f;
    // Every item with a far mesh is drawn with its coarsest one (render_list.h,
    // lodMesh), however near, even the ground under the camera (a reflection
    // in a small texture, which only shows the far shore and what stands
    // above the water).
    bool farMeshesOnly = false;
    // A draw distance of its own, metres; 0: the quality level's. The
    // smaller of the two applies.
    float drawDistance = 0.0f;
    // The part of the view (normalised device x0, y0, x1, y1) whose items are
    // drawn: an item that cannot land inside it is culled as if off screen
    // (a reflection needs only what shows through the water). Pixels are
    // still drawn over the whole viewport.
    glm::vec4 cullRect{-1.0f, -1.0f, 1.0f, 1.0f};

    glm::mat4 viewMatrix() const;
    glm::vec3 eyePosition() const;
    glm::vec3 forward() const;
    // The plain projection from the fields above, ignoring projectionOverride.
    glm::mat4 baseProjection(float aspect) const;
    // projectionOverride when set, otherwise baseProjection().
    glm::mat4 projectionMatrix(float aspect) const;
};

// Points the camera from `eye` at `target` (with +Y up unless looking straight up or down).
void lookAt(Camera& camera, const glm::vec3& eye, const glm::vec3& target);

// Reflection across plane (a, b, c, d) with unit normal (a, b, c): p' = p - 2 (n.p + d) n.
glm::mat4 reflectionMatrix(const glm::vec4& plane);

// The plane through `point` + normal * offset with `normal` (times sideSign)
// in the camera space of `view`: (m, -dot(q, m)).
glm::vec4 cameraSpacePlane(const glm::mat4& view, const glm::vec3& point, const glm::vec3& normal,
                           float sideSign, float offset);

// Replaces the near plane of a perspective projection by a camera-space
// plane (oblique frustum), so geometry behind the plane is clipped without
// a clip distance.
glm::mat4 obliqueProjection(const glm::mat4& projection, const glm::vec4& cameraSpacePlane);

} // namespace engine::render
