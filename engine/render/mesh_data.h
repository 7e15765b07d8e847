#pragma once
// MeshData: an indexed triangle mesh in memory (positions, unit normals, UVs
// and a per-vertex colour), before it is uploaded with Mesh::create.
//
// Owns: its vertex and index vectors. Triangles wind counter-clockwise seen
// from outside. Composite models merge their parts into one MeshData per
// material through append(), which carries each part's colour in the vertices.
// Callers must not: leave indices pointing past the vertex list (Mesh::create
// refuses such data), or expect normals to stay unit length after editing
// positions by hand.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 colour{255, 255, 255, 255};
};

// Axis-aligned box. A default Bounds is empty (min > max) until a point is included.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
    void include(const glm::vec3& p);
    void include(const Bounds& other);
    glm::vec3 centre() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return valid() ? max - min : glm::vec3(0.0f); }
    // Radius of the sphere around centre() that holds the box.
    float radius() const;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    Bounds bounds() const;
    // True when every index names an existing vertex and the count is a multiple of 3.
    bool indicesValid() const;

    // Appends `other` moved by `transform` (normals by its inverse transpose,
    // winding flipped for mirroring transforms) with every vertex colour
    // multiplied by `tint`.
    void append(const MeshData& other, const glm::mat4& transform,
                const glm::vec4& tint = glm::vec4(1.0f));
    void setColour(glm::u8vec4 colour);
};

} // namespace engine::render
