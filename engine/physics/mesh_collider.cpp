/*
 * Appends the current mesh's triangles, shifted by center, or nothing while no mesh is set.
 */
#include "engine/physics/mesh_collider.h"

namespace engine {

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    describeCommon(t);
    t.field("model", &MeshCollider::model);
}

void MeshCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    if (!mesh_) return;
    // Read before appending, so that index 0 maps to this mesh's first vertex.
    const int base = static_cast<int>(vertices.size());
    for (const render::Vertex& v : mesh_->vertices) vertices.push_back(v.position + center);
    for (std::uint32_t i : mesh_->indices) indices.push_back(base + static_cast<int>(i));
}

} // namespace engine
