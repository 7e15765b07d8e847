#pragma once
// Procedural primitive meshes, centred on the origin, Y up, counter-clockwise
// outside faces, unit normals, UVs in 0..1, white vertex colour.
//
// Owns: nothing; each call builds a new MeshData. Segment and ring counts
// below their minimum are raised to it (3 segments, 2 sphere rings, 1 capsule
// ring) and negative sizes are taken as their magnitude, so these never fail.
// Callers must not: ask for very fine tessellation for things seen small:
// every triangle costs vertex work on the CPU rasteriser.
#include <functional>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/mesh_data.h"

namespace engine::render {

// Box with flat faces; `size` is the full extent on each axis.
MeshData makeBox(const glm::vec3& size);

// UV sphere: `segments` around Y, `rings` bands from pole to pole.
// Triangles: 2 * segments * (rings - 1).
MeshData makeSphere(float radius, int segments, int rings);

// Capsule along Y; `height` is the full length including both caps (at
// least 2 * radius). `rings` bands per hemisphere.
MeshData makeCapsule(float radius, float height, int segments, int rings);

// Cylinder or truncated cone along Y from -height/2 to +height/2. A radius of
// 0 makes a cone tip (no cap there). `caps` closes the ends that have area.
MeshData makeCylinder(float radiusBottom, float radiusTop, float height, int segments,
                      bool caps = true);

// Flat plane in XZ facing +Y; `size` is the extent on X and Z, `cells` the
// number of quads on each.
MeshData makePlane(const glm::vec2& size, const glm::ivec2& cells = glm::ivec2(1));

// Heightfield terrain over an XZ rectangle of `size`, centred on the origin,
// with `cells` quads along X and Z. The height function receives world X and
// Z; normals come from its central differences.
MeshData makeTerrain(const std::function<float(float x, float z)>& height, const glm::vec2& size,
                     const glm::ivec2& cells);

// Heightfield terrain from samples: `samples.x * samples.y` heights, row by
// row along X (index z * samples.x + x), spread over `size`. Returns an empty
// mesh (and logs why) when the array is too short or has fewer than 2x2 samples.
MeshData makeTerrain(std::span<const float> heights, const glm::ivec2& samples,
                     const glm::vec2& size);

} // namespace engine::render
