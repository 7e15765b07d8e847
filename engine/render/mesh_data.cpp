/*
 * Boxes grow point by point from an inverted empty state, and meshes are merged by transforming
 * vertices and shifting indices past those already present. Validation is a separate step that the
 * caller runs.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine::render {

void Bounds::include(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::include(const Bounds& other) {
    // An empty box holds min 1e30 and max -1e30; including those corners would stretch this box to
    // a huge size.
    if (!other.valid()) return;
    include(other.min);
    include(other.max);
}

// Half the box's diagonal: a size of (2, 4, 4) has length 6, so the radius is 3.
float Bounds::radius() const { return valid() ? glm::length(max - min) * 0.5f : 0.0f; }

Bounds MeshData::bounds() const {
    Bounds b;
    for (const Vertex& v : vertices) b.include(v.position);
    return b;
}

bool MeshData::indicesValid() const {
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(),
                       [&](std::uint32_t i) { return i < vertices.size(); });
}

void MeshData::append(const MeshData& other, const glm::mat4& transform, const glm::vec4& tint) {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // Must be taken before vertices are added: with 10 already here, index 2 of `other` becomes
    // 12.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + other.vertices.size());
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float len = glm::length(n);
        // A normal that collapses to almost nothing becomes straight up, avoiding a division by
        // zero.
        v.normal = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec4 c = glm::vec4(v.colour) * tint;
        // Tints above 1 saturate: 200 * 1.5 = 300 is stored as 255.
        v.colour = glm::u8vec4(glm::clamp(glm::round(c), glm::vec4(0.0f), glm::vec4(255.0f)));
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const std::uint32_t a = base + other.indices[i];
        const std::uint32_t b = base + other.indices[i + 1];
        const std::uint32_t c = base + other.indices[i + 2];
        indices.push_back(a);
        indices.push_back(mirrored ? c : b);
        indices.push_back(mirrored ? b : c);
    }
}

void MeshData::setColour(glm::u8vec4 colour) {
    for (Vertex& v : vertices) v.colour = colour;
}

} // namespace engine::render
