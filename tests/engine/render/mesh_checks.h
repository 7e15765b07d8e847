#pragma once
// Geometry checks shared by the mesh and model tests.
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/render/mesh_data.h"

namespace engine::render::testing {

using PointKey = std::tuple<long, long, long>;

inline PointKey key(const glm::vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Empty when the surface is closed with consistent winding: every directed
// edge (by position, so UV seams do not count as holes) appears once and its
// reverse once. Otherwise a description of the first fault.
inline std::string closedSurfaceFault(const MeshData& mesh) {
    std::map<std::pair<PointKey, PointKey>, int> edges;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const PointKey a = key(mesh.vertices[mesh.indices[t + e]].position);
            const PointKey b = key(mesh.vertices[mesh.indices[t + (e + 1) % 3]].position);
            if (a == b) return "triangle " + std::to_string(t / 3) + " has a collapsed edge";
            ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        if (count != 1) return "a directed edge is used " + std::to_string(count) + " times (winding flips)";
        auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end()) return "an edge has no neighbour on the other side (hole)";
    }
    return {};
}

inline glm::vec3 faceNormal(const MeshData& mesh, size_t triangle) {
    const glm::vec3 a = mesh.vertices[mesh.indices[triangle * 3]].position;
    const glm::vec3 b = mesh.vertices[mesh.indices[triangle * 3 + 1]].position;
    const glm::vec3 c = mesh.vertices[mesh.indices[triangle * 3 + 2]].position;
    return glm::cross(b - a, c - a);
}

} // namespace engine::render::testing
