#pragma once
// The render list: what one frame draws. A frame is a set of cameras and a
// list of draw items; the renderer sorts the cameras by depth and draws, for
// each, the items its culling mask and the draw distance let through.
//
// Owns: nothing. Draw items point at meshes and materials owned elsewhere
// (by models, components); they must outlive the render() call that uses them.
// Callers should keep their item vector between frames (clear, refill) so the
// frame allocates nothing.
#include <cstdint>
#include <span>

#include <glm/mat4x4.hpp>

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"

namespace engine::render {

class Mesh;
class Material;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    int layer = 0;           // 0..31, tested against each camera's cullingMask
    bool castShadows = true;
    // Does not move from frame to frame: its shadow is drawn once into the
    // cached map and kept while the light's box and the still casters stay
    // the same. A wrong `true` leaves a stale shadow; a wrong `false` only costs.
    bool isStatic = false;
    // Drawn into the shadow map only: no camera sees it, its shadow falls
    // (the player's own body in first person: the camera is inside its head).
    bool shadowOnly = false;
    // A cheaper mesh of the same thing (fewer triangles, about the same
    // bounds) that a camera draws instead once the item is far enough
    // away: see lodMesh(). Null: the item is always drawn with `mesh`.
    // Shadows use `mesh` in the cached layer of still casters and farMesh,
    // when there is one, for moving casters (shadowCasterMesh).
    const Mesh* farMesh = nullptr;
    float farDistance = 0.0f; // metres from the camera to the nearest point of the item's bounds
    // The local radius of the whole thing the item is a part of (a tree's
    // trunk and its crown share the tree's), which its draw distance is
    // stretched by (drawDistanceFor), so no part of a thing goes before the
    // rest; 0: the item's own bounds.
    float wholeRadius = 0.0f;
    // The coarsest mesh of the same thing (a tree as a few low lumps, a reed
    // clump as a handful of wide blades), for where it is a few dozen pixels
    // or less: beyond distantDistance, and in a camera that draws far meshes
    // only. Null: the item has two levels at most.
    const Mesh* distantMesh = nullptr;
    float distantDistance = 0.0f; // metres, as farDistance
};

// The mesh a camera draws an item with, `nearest` metres from the nearest
// point of the item's bounds: distantMesh beyond distantDistance, else
// farMesh beyond farDistance, where the camera's lodScale stretches the
// distance (a reflection, seen small and blurred, takes the cheaper mesh
// sooner); a camera that draws far meshes only takes the coarsest there is
// at any distance; else mesh. Decided per camera, so one camera's choice
// never changes another's.
inline const Mesh* lodMesh(const DrawItem& item, float nearest, float lodScale, bool farOnly = false) {
    const float seen = nearest * lodScale;
    if (item.distantMesh && (farOnly || seen > item.distantDistance)) return item.distantMesh;
    return item.farMesh && (farOnly || seen > item.farDistance) ? item.farMesh : item.mesh;
}

// The mesh an item's shadow is drawn with. Moving casters are drawn into
// the map every frame, where a duck or a dog covers a few texels: the far
// mesh's outline is the same there. Still ones are drawn once into the
// cached layer and keep their full shape.
inline const Mesh* shadowCasterMesh(const DrawItem& item) {
    return !item.isStatic && item.farMesh ? item.farMesh : item.mesh;
}

// How far from the camera an item of bounding radius `radius` is drawn, for
// a draw distance meant for small things: a large item stays in view
// proportionally further (what one sees of a thing shrinks with distance
// over its size), from twice the reference radius up, at most six times as
// far. So a low quality level trims the reeds and rocks of the far shore
// but keeps its trees and the ground under them, instead of showing the sky
// where the land was cut off.
constexpr float kDrawDistanceReferenceRadius = 2.0f;
constexpr float kDrawDistanceMostStretch = 6.0f;
inline float drawDistanceFor(float drawDistance, float radius) {
    const float stretch = radius / kDrawDistanceReferenceRadius;
    return drawDistance * (stretch < 1.0f ? 1.0f : stretch > kDrawDistanceMostStretch ? kDrawDistanceMostStretch : stretch);
}

struct RenderFrame {
    std::span<const Camera> cameras;
    std::span<const DrawItem> items;
    const RenderSettings* settings = nullptr; // null: defaults (no fog, no sky material)
    float time = 0.0f;                        // seconds, for animated shaders (water, swaying reeds)
};

} // namespace engine::render
